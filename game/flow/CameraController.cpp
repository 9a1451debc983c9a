/*
 * Runs one visit to the game scene, from building a level to reloading the scene for the next one.
 * Start picks a colour theme and a level number and builds the level; play then begins directly or
 * after the home screen, and a win or loss event ends it with a result screen. The ways out meet
 * in ExitLevel, which closes the camera wipe before the scene loads again. The next level is
 * therefore never built in place: its number travels through Progress or RequestedLevel. Flags for
 * playing, paused, decided and leaving settle which requests still count.
 */
#include "game/flow/CameraController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Registry.h"
#include "engine/render/CameraWipe.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/WorldTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ball/PlayerControl.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelHints.h"
#include "game/flow/LevelListPages.h"
#include "game/flow/LevelStars.h"
#include "game/flow/MirrorLine.h"
#include "game/flow/Progress.h"
#include "game/flow/RequestedLevel.h"
#include "game/flow/StarRow.h"
#include "game/outcome/Detector.h"
#include "game/outcome/GameUI.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/bridge/AdsManager.h"
#include "kit/manager/GameEvent.h"

namespace {
using Tamber::Audio::AudioPlayer;
using Tamber::Bridge::AdsManager;
using Tamber::Manager::GameEvent;

// Button clicks: forward actions a little higher than back actions.
void ForwardClick() {
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFXWithRandomPitch(0.8f, 1.0f);
}
void BackClick() {
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFXWithRandomPitch(0.75f, 0.8f);
}

const engine::Quaternion kNoRotation{1, 0, 0, 0};

// Active objects of the tree tagged "Dom", the root included.
int CountDominoes(const engine::GameObject& object) {
    // An inactive object ends the walk for its whole subtree, as nothing below it can be active in
    // the hierarchy. A root with three active dominoes and one switched off gives 3.
    if (!object.activeInHierarchy()) return 0;
    int count = object.CompareTag("Dom") ? 1 : 0;
    for (const engine::Transform* child : object.transform().children())
        count += CountDominoes(child->gameObject());
    return count;
}
}  // namespace

// Registers "CameraController" (name, fields, methods); called by RegisterGameTypes().
void RegisterCameraController() {
    engine::Register<CameraController>("CameraController")
        .Field("wipeCamera", &CameraController::wipeCamera)
        .Field("cameraMoveAnim", &CameraController::cameraMoveAnim)
        .Field("cameraRotateAnim", &CameraController::cameraRotateAnim)
        .Field("dominoRoot", &CameraController::dominoRoot)
        .Field("levelTemplates", &CameraController::levelTemplates)
        .Field("borderMaterial", &CameraController::borderMaterial)
        .Field("quadMaterial", &CameraController::quadMaterial)
        .Field("borderColors", &CameraController::borderColors)
        .Field("quadTextures", &CameraController::quadTextures)
        .Field("mainScreen", &CameraController::mainScreen)
        .Field("winScreen", &CameraController::winScreen)
        .Field("loseScreen", &CameraController::loseScreen)
        .Field("listScreen", &CameraController::listScreen)
        .Field("levelIconTemplate", &CameraController::levelIconTemplate)
        .Field("levelListRoot", &CameraController::levelListRoot)
        .Field("inGameScreen", &CameraController::inGameScreen)
        .Field("detector", &CameraController::detector)
        .Field("emojiRoot", &CameraController::emojiRoot)
        .Field("winningParticles", &CameraController::winningParticles)
        .Field("winningParticleTemplates", &CameraController::winningParticleTemplates)
        .Field("failedParticleTemplates", &CameraController::failedParticleTemplates)
        .Field("winClip", &CameraController::winClip)
        .Field("loseClip", &CameraController::loseClip)
        .Field("pauseScreen", &CameraController::pauseScreen)
        .Field("settingsScreen", &CameraController::settingsScreen)
        .Field("noVideoNotice", &CameraController::noVideoNotice)
        .Field("winStars", &CameraController::winStars)
        .Field("playDelay", &CameraController::playDelay)
        .Field("showHomeScreenFlag", &CameraController::showHomeScreenFlag)
        .Field("currentLevel", &CameraController::currentLevel)
        .Method("SetupLevel", &CameraController::SetupLevel)
        .Method("Setup", &CameraController::Setup)
        .Method("ProgressForward", &CameraController::ProgressForward)
        .Method("Reload", &CameraController::Reload)
        .Method("OnGameWin", &CameraController::OnGameWin)
        .Method("OnGameLose", &CameraController::OnGameLose)
        .Method("ShowList", &CameraController::ShowList)
        .Method("BackToMain", &CameraController::BackToMain)
        .Method("SelectLevel", &CameraController::SelectLevel)
        .Method("StartGame", &CameraController::StartGame)
        .Method("OnCameraSwapInCompleted", &CameraController::OnCameraSwapInCompleted)
        .Method("CameraAnimBackwards", &CameraController::CameraAnimBackwards)
        .Method("CompleteLevel", &CameraController::CompleteLevel)
        .Method("RestartLevel", &CameraController::RestartLevel)
        .Method("SkipLevel", &CameraController::SkipLevel)
        .Method("BackToHome", &CameraController::BackToHome)
        .Method("PauseGame", &CameraController::PauseGame)
        .Method("ResumeGame", &CameraController::ResumeGame)
        .Method("OnBack", &CameraController::OnBack);
}

void CameraController::OnEnable() {
    // The event lists are shared beyond this object, so each handler added here is removed again
    // in OnDisable; a disabled controller hears neither outcome.
    GameEvent::GameWin.Add(this, &CameraController::OnGameWin);
    GameEvent::GameLose.Add(this, &CameraController::OnGameLose);
}

void CameraController::OnDisable() {
    GameEvent::GameWin.Remove(this, &CameraController::OnGameWin);
    GameEvent::GameLose.Remove(this, &CameraController::OnGameLose);
}

void CameraController::Start() {
    // Read before SetupLevel, which stores 1 under the same key. Read afterwards, the flag would
    // be 1 after every successful build and the home screen would not appear.
    showHomeScreenFlag = Progress::Get(Progress::FIRST_ENTRY, 0);

    // The wipe opens from the colour the last one closed on: the material keeps it across loads.
    if (borderMaterial && wipeCamera) wipeCamera->inColor = borderMaterial->GetColor("_Color");
    if (borderColors.empty()) {
        engine::Log::Error("CameraController: no border colours; the colour theme stays as it is");
    } else {
        // One draw serves both lists, so a colour comes with the texture at the same index. When
        // there are fewer textures than colours, the quad keeps its old texture and an error is
        // logged.
        const int b = engine::Random::Range(0, static_cast<int>(borderColors.size()));
        const engine::Color& color = borderColors[static_cast<size_t>(b)];
        if (borderMaterial)
            borderMaterial->SetColor("_Color", color);
        else
            engine::Log::Error("CameraController: no border material to colour");
        if (quadMaterial && static_cast<size_t>(b) < quadTextures.size())
            quadMaterial->SetTexture("_MainTex", quadTextures[static_cast<size_t>(b)]);
        else if (quadMaterial)
            engine::Log::Error("CameraController: no quad texture for colour " + std::to_string(b));
        if (wipeCamera) wipeCamera->outColor = color;
    }

    // A requested level takes precedence over the stored one. It stays requested through a retry,
    // because only winning, skipping or choosing from the list clears it.
    currentLevel = RequestedLevel::Get().value_or(Progress::GetLevel(Progress::CURRENT_LEVEL));
    SetupLevel(currentLevel);
}

void CameraController::SetupLevel(int index) {
    const int count = static_cast<int>(levelTemplates.size());
    if (count == 0) {
        engine::Log::Error("CameraController: no level templates; nothing to build");
        return;
    }
    // Kept because index may be replaced just below. With 10 templates, level 12 builds a random
    // one of 0 to 9, and the hints receive both 12 and the template actually used.
    const int levelNumber = index;
    // Past the last template the player gets random ones while the level number keeps counting.
    if (index < 0 || index >= count) index = engine::Random::Range(0, count);
    const engine::GameObject* level = levelTemplates[static_cast<size_t>(index)].get();
    if (!level) {
        engine::Log::Error("CameraController: level template " + std::to_string(index) + " is missing");
        return;
    }

    engine::GameObject& copy = engine::Instantiate(*level, engine::Vector3(0.0f), kNoRotation);
    if (dominoRoot)
        copy.transform().SetParent(dominoRoot.get(), true);
    else
        engine::Log::Error("CameraController: no domino root; the level is built at the scene root");
    // Has to follow SetParent: a local position is measured from the parent, so this puts the
    // level at the domino root's origin.
    copy.transform().SetLocalPosition(engine::Vector3(0.0f));

    // The dominoes active in the template; the mirror line adds its own as it switches them on.
    const int dominoes = CountDominoes(copy);
    // This assigns rather than adds, so it has to come before Setup. Done later, it would wipe out
    // the dominoes the mirror line has added to the count.
    if (detector) detector->domCount = dominoes;

    Setup();
    if (LevelHints* hints = GetComponent<LevelHints>()) hints->OnLevelBuilt(levelNumber, index);

    // Later reloads go straight into play until BackToHome stores 0 again. The early returns above
    // skip this, so a level that could not be built leaves the flag alone.
    Progress::Set(Progress::FIRST_ENTRY, 1);
    Progress::Flush();
}

void CameraController::Setup() {
    MirrorDominoLine();
}

// Shows the screen at the start alpha and tweens it to the end alpha, with input off while the
// tween runs. Ending at 0 deactivates the screen and ending at 1 lets it take input; the callback
// runs after either. Other end values would leave it visible without input.
void CameraController::FadeScreen(engine::CanvasGroup* canvasGroup, float start, float end,
                                  std::function<void()> callback, float delay) {
    if (!canvasGroup) {
        // The flow must not stall on a missing screen: go on as if it had faded.
        engine::Log::Error("CameraController: no screen to fade");
        if (callback) callback();
        return;
    }
    canvasGroup->alpha = start;
    canvasGroup->gameObject().SetActive(true);

    // The tween's steps hold a Ref and test it, so a screen destroyed during the fade is passed
    // over while the callback still runs and the flow goes on.
    const engine::Ref<engine::CanvasGroup> group(canvasGroup);
    // Unscaled time lets the pause popup fade in and out although PauseGame has set the time scale
    // to 0.
    engine::Tweens(world())
        .Float(start, end, kFadeSeconds,
               [group](float alpha) {
                   if (group) group->alpha = alpha;
               })
        .SetDelay(delay)
        .SetUnscaled()
        .SetLifetime(lifetime())
        .OnStart([group] {
            if (group) group->interactable = false;
        })
        .OnComplete([group, end, callback = std::move(callback)] {
            if (group) {
                if (end == 0)
                    group->gameObject().SetActive(false);
                else if (end == 1)
                    group->interactable = true;
            }
            // Comes last so that the callback finds the screen in its final state, already hidden
            // or ready for input.
            if (callback) callback();
        });
}

void CameraController::OnGameWin() {
    // Without this guard a second win event would call ProgressForward again and pass over a level
    // the player never saw.
    if (won_) {
        engine::Log::Info("CameraController: the level is already won; a second win is ignored");
        return;
    }
    won_ = true;
    decided_ = true;
    playing_ = false;
    // Stored before anything is shown, so an app closed during the win screen's delay keeps the win.
    const int stars = LevelStars::RecordWin(currentLevel);
    // Has to follow RecordWin, which needs the number of the level just won. Winning level 4
    // records stars for 4, and only then does currentLevel become 5.
    ProgressForward();
    if (inGameScreen) inGameScreen->SetActive(false);
    FadeScreen(winScreen.get(), 0, 1, nullptr, kResultScreenDelay);
    if (winStars) winStars->Show(stars);
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFX(winClip, 1.0f, true);
    for (const auto& particles : winningParticles)
        if (particles) particles->Play();
    PlaceEffect(winningParticleTemplates);
}

void CameraController::OnGameLose() {
    // A level already decided adds no further try, so a repeated loss, or a loss arriving after
    // the win, is not counted.
    if (!decided_) LevelStars::CountTry(currentLevel);
    decided_ = true;
    playing_ = false;
    if (inGameScreen) inGameScreen->SetActive(false);
    FadeScreen(loseScreen.get(), 0, 1, nullptr, kResultScreenDelay);
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFX(loseClip, 1.0f, false);
    PlaceEffect(failedParticleTemplates);
}

// Puts one randomly chosen effect at the origin of emojiRoot. An empty list or a missing entry is
// logged and skipped; the caller has already started the result screen's fade, so that still
// appears.
void CameraController::PlaceEffect(const std::vector<engine::Ref<engine::GameObject>>& templates) {
    if (templates.empty()) {
        engine::Log::Error("CameraController: no outcome effect templates; no effect shown");
        return;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(templates.size()));
    const engine::GameObject* effect = templates[static_cast<size_t>(pick)].get();
    if (!effect) {
        engine::Log::Error("CameraController: outcome effect template " + std::to_string(pick) +
                           " is missing");
        return;
    }
    engine::GameObject& copy =
        engine::Instantiate(*effect, engine::Vector3(0.0f), kNoRotation, emojiRoot.get());
    copy.transform().SetLocalPosition(engine::Vector3(0.0f));
}

void CameraController::ProgressForward() {
    // A level opened by number is left behind once it is won or skipped.
    RequestedLevel::Clear();
    ++currentLevel;
    // The level reached only rises, while the current level follows the player. Replaying level 2
    // with 7 reached makes the current level 3 and leaves 7 in place.
    if (currentLevel > Progress::GetLevel(Progress::LEVEL)) Progress::Set(Progress::LEVEL, currentLevel);
    Progress::Set(Progress::CURRENT_LEVEL, currentLevel);
    Progress::Flush();
}

void CameraController::Reload() {
    StartRoutine(ReloadScene());
}

// Building the scene anew resets the level, so the flow has no separate step for clearing the old
// one. What must outlast the load has to be stored before this point.
engine::Routine CameraController::ReloadScene() {
    co_await engine::WaitForSeconds(kReloadDelay);
    engine::SceneManager::LoadScene("Game");
}

// ---- menus and result screens ----

void CameraController::ShowList() {
    ForwardClick();
    // A second opening replaces the icons of the first.
    for (const auto& icon : levelIcons_)
        if (icon) engine::Destroy(*icon);
    levelIcons_.clear();

    if (!levelIconTemplate) {
        engine::Log::Error("CameraController: no level icon template; the list stays empty");
    } else {
        // This is the highest level reached, not the one being played, so replaying an early level
        // does not close later ones in the list.
        const int progress = Progress::GetLevel(Progress::LEVEL);
        for (int i = 0; i < static_cast<int>(levelTemplates.size()); ++i) {
            engine::GameObject& icon = engine::Instantiate(
                levelIconTemplate->gameObject(), engine::Vector3(0.0f), kNoRotation, levelListRoot.get());
            levelIcons_.emplace_back(&icon);
            if (LevelController* level = icon.GetComponent<LevelController>())
                level->Setup(this, i, progress);
        }
        // The open levels, 0 .. progress, show their stars.
        const int open = std::min(static_cast<int>(levelTemplates.size()), progress + 1);
        // The count is capped by the templates: with 10 of them, progress 3 gives 4 open levels, 0
        // to 3, and progress 12 gives 10.
        if (const std::string stars = LevelStars::Listing(open); !stars.empty())
            engine::Log::Info("CameraController: the level list shows the stars of " + stars);
        // The list opens on the page of the level reached.
        if (LevelListPages* pages =
                listScreen ? listScreen->gameObject().GetComponent<LevelListPages>() : nullptr)
            pages->Show(levelIcons_, progress);
    }
    FadeScreen(listScreen.get(), 0, 1, nullptr, 0);
}

// Only the list fades, since ShowList opened it without hiding the home screen.
void CameraController::BackToMain() {
    BackClick();
    FadeScreen(listScreen.get(), 1, 0, nullptr, 0);
}

void CameraController::SelectLevel(int index) {
    // Start prefers a requested level to the stored one, so a request left standing would override
    // the choice made here.
    RequestedLevel::Clear();
    Progress::Set(Progress::CURRENT_LEVEL, index);
    // The home screen stays active beneath the list; with its input off, no tap can start play
    // while the list fades and the wipe closes.
    if (mainScreen) mainScreen->interactable = false;
    // The wipe closes while the scene waits to reload, rather than a still home screen.
    FadeScreen(
        listScreen.get(), 1, 0, [this] { ExitLevel(); }, 0);
}

void CameraController::StartGame() {
    ForwardClick();
    FadeScreen(
        mainScreen.get(), 1, 0, [this] { StartPlay(); }, 0);
}

// Decides between the two ways into a level once the wipe has opened. A flag of 0 brings up the
// home screen, where play waits for StartGame; otherwise play starts at once.
void CameraController::OnCameraSwapInCompleted() {
    if (showHomeScreenFlag != 0)
        StartPlay();
    else
        FadeScreen(mainScreen.get(), 0, 1, nullptr, 0);
}

void CameraController::StartPlay() {
    StartRoutine(RealStartGame());
}

engine::Routine CameraController::RealStartGame() {
    if (cameraMoveAnim) cameraMoveAnim->PlayForward();
    if (cameraRotateAnim) cameraRotateAnim->PlayForward();
    co_await engine::WaitForSeconds(playDelay);
    // The level may have been left or decided during the wait. Going on would switch the ball on
    // and bring the in-game screen back over the exit or the result.
    if (leaving_ || decided_) co_return;
    if (AdsManager::IsInstanceExists()) AdsManager::instance()->ShowBannerAd(0);
    if (GameUI* ui = GameUI::instance.get())
        ui->Play();
    else
        engine::Log::Error("CameraController: no GameUI in the scene; the ball stays off");
    if (inGameScreen) inGameScreen->SetActive(true);
    // From here on PauseGame accepts a pause. Until then, during the camera move, Back has no game
    // to pause.
    playing_ = true;
    engine::Log::Info("CameraController: play begins; the ball takes input (current_level " +
                      std::to_string(currentLevel) + ")");
}

void CameraController::CameraAnimBackwards() {
    if (cameraMoveAnim) cameraMoveAnim->PlayBackwards();
    if (cameraRotateAnim) cameraRotateAnim->PlayBackwards();
}

void CameraController::ExitLevel() {
    // Set first, and not taken back below, so that pausing, resuming and Back are all refused
    // while the wipe closes and the reload waits.
    leaving_ = true;
    playing_ = false;
    // Leaving from the pause popup skips ResumeGame, so the time scale, the hold on the ball and
    // the pause event are settled here before the wipe starts.
    if (paused_) EndPause();
    CameraAnimBackwards();
    if (wipeCamera) {
        wipeCamera->StartOut();
    } else {
        // Nothing would call Reload without the wipe's event.
        engine::Log::Error("CameraController: no camera wipe; reloading without it");
        Reload();
    }
}

// FadeScreen turns interactable off while its tween runs, so a screen in mid-fade does not count
// as open and a second Back press cannot act on it again. A null screen gives false.
bool CameraController::TakesInput(const engine::CanvasGroup* screen) {
    return screen && screen->interactable && screen->gameObject().activeInHierarchy();
}

// Retry and Home are shared by several screens, so this finds the one to fade out. The pause popup
// comes first, then a win screen that takes input; the lose screen is the fallback even if it is
// not open.
engine::CanvasGroup* CameraController::OpenResultScreen() const {
    if (paused_ && pauseScreen) return pauseScreen.get();
    return TakesInput(winScreen.get()) ? winScreen.get() : loseScreen.get();
}

void CameraController::CompleteLevel() {
    ForwardClick();
    FadeScreen(
        winScreen.get(), 1, 0,
        [this] {
            // currentLevel is already the next level's: true once the fourth level has been won.
            // The draw only past that point, the ready query only when the draw gave 0.
            if (currentLevel > 3 && engine::Random::Range(0, 4) == 0 && AdsManager::IsInstanceExists() &&
                AdsManager::instance()->IsInterstitialAdReady(0)) {
                const engine::Ref<CameraController> self(this);
                // The answer's value is ignored: the level is left whether or not the ad was
                // shown. The Ref makes a late answer do nothing once the controller is gone.
                AdsManager::instance()->ShowInterstitialAd(
                    [self](bool) {
                        if (CameraController* controller = self.get()) controller->ExitLevel();
                    },
                    0);
                // Leaves the exit to the ad's answer; falling through would start the wipe while
                // the ad is still up.
                return;
            }
            ExitLevel();
        },
        0);
}

void CameraController::RestartLevel() {
    ForwardClick();
    // Has to run before the fade leads to ExitLevel, which sets leaving_ and ends the pause;
    // either change would stop the try from being counted.
    CountGivenUpShot();
    FadeScreen(
        OpenResultScreen(), 1, 0, [this] { ExitLevel(); }, 0);
}

void CameraController::SkipLevel() {
    ForwardClick();
    if (!AdsManager::IsInstanceExists() || !AdsManager::instance()->IsRewardedVideoAdReady(0)) {
        TellNoVideo();
        return;
    }
    if (noVideoNotice) noVideoNotice->SetActive(false);
    const engine::Ref<CameraController> self(this);
    // An answer that comes back inside the call means no video could be shown at all.
    auto showing = std::make_shared<bool>(true);
    AdsManager::instance()->ShowRewardedVideoAd(
        [self, showing](bool success) {
            CameraController* controller = self.get();
            // The answer can arrive after the scene has gone or after another exit has begun. It
            // then must not move progress forward, and a repeated success is stopped here too.
            if (!controller || controller->leaving_) return;
            if (!success) {
                // The flag is still true only while ShowRewardedVideoAd has not returned. A
                // refusal inside the call brings up the notice; a failure reported later, after
                // the call set the flag to false, leaves the lose screen as it is.
                if (*showing) controller->TellNoVideo();
                return;
            }
            controller->leaving_ = true;  // one skip per visit, whatever else arrives
            controller->ProgressForward();
            // The lambda can hold the plain pointer because FadeScreen ties its tween to the
            // controller's lifetime.
            controller->FadeScreen(
                controller->loseScreen.get(), 1, 0, [controller] { controller->ExitLevel(); }, 0);
        },
        0);
    *showing = false;
}

void CameraController::CountGivenUpShot() const {
    const PlayerControl* ball = PlayerControl::instance.get();
    // A launched ball abandoned from the pause popup costs a try, while leaving before the launch
    // costs none. After a win or loss decided_ is set, so the same shot is not counted twice.
    if (paused_ && !decided_ && !leaving_ && ball && ball->Launched()) LevelStars::CountTry(currentLevel);
}

void CameraController::TellNoVideo() {
    // Retry and Home stay as they are; the player learns why nothing plays.
    engine::Log::Info("CameraController: no rewarded video can be shown; the player is told");
    if (noVideoNotice) noVideoNotice->SetActive(true);
}

void CameraController::BackToHome() {
    BackClick();
    CountGivenUpShot();
    if (AdsManager::IsInstanceExists()) AdsManager::instance()->HideBannerAd();
    FadeScreen(
        OpenResultScreen(), 1, 0,
        [this] {
            // SetupLevel stored 1 when this level was built, so 0 is written on the way out, ahead
            // of the reload. The next Start reads it and the home screen appears.
            Progress::Set(Progress::FIRST_ENTRY, 0);
            ExitLevel();
        },
        0);
}

// ---- ways out ----

void CameraController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBack();
}

void CameraController::PauseGame() {
    // Pausing needs running play: before the ball takes input, after an outcome or on the way out
    // the request is dropped without a click sound.
    if (!playing_ || paused_ || leaving_) return;
    ForwardClick();
    paused_ = true;
    engine::Time::SetTimeScale(0);
    // The taps on the popup belong to the popup, not to the ball.
    if (GameUI* ui = GameUI::instance.get()) ui->HoldBall(true);
    GameEvent::GamePaused.Raise();
    if (inGameScreen) inGameScreen->SetActive(false);
    FadeScreen(pauseScreen.get(), 0, 1, nullptr, 0);
}

void CameraController::ResumeGame() {
    if (!paused_ || leaving_) return;
    ForwardClick();
    FadeScreen(
        pauseScreen.get(), 1, 0,
        [this] {
            // Checked again because the fade takes time. Two quick resume taps start two fades;
            // the first to finish ends the pause and the second stops here, so GameResumed is
            // raised once.
            if (!paused_ || leaving_) return;
            EndPause();
            // playing_ is false if an outcome arrived meanwhile, and the in-game screen then stays
            // hidden.
            if (inGameScreen && playing_) inGameScreen->SetActive(true);
        },
        0);
}

// Undoes what PauseGame set, apart from the screens. The in-game screen is left to ResumeGame,
// since ExitLevel also ends a pause and must not bring it back.
void CameraController::EndPause() {
    paused_ = false;
    engine::Time::SetTimeScale(1);
    if (GameUI* ui = GameUI::instance.get()) ui->HoldBall(false);
    GameEvent::GameResumed.Raise();
}

void CameraController::OnBack() {
    if (leaving_) return;
    // A full-screen ad has the screen: Back is the ad's, and the flow waits for its end.
    if (AdsManager::IsInstanceExists() && AdsManager::instance()->IsFullScreenAdShowing()) return;
    // The tests run from the topmost layer down. The list comes before the home screen, which
    // still takes input beneath it and would otherwise quit the game, and paused_ comes before
    // playing_, which stays true during a pause.
    if (settingsScreen && settingsScreen->activeInHierarchy()) {
        BackClick();
        settingsScreen->SetActive(false);
    } else if (TakesInput(listScreen.get())) {
        BackToMain();
    } else if (paused_) {
        // While the popup is still fading, the press is used up without effect.
        if (TakesInput(pauseScreen.get())) ResumeGame();
    } else if (playing_) {
        PauseGame();
    } else if (TakesInput(winScreen.get()) || TakesInput(loseScreen.get())) {
        BackToHome();
    } else if (TakesInput(mainScreen.get())) {
        // Reached only from the home screen with nothing open above it; in a moment when no screen
        // takes input, such as the opening wipe, Back does nothing.
        engine::Application::Quit();
    }
}
