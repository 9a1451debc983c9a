// Runs one visit to the game scene: reads progress, picks the colour theme, builds the level and its mirror
// line, fades the screens, answers the level's outcome and every menu, pause and result-screen button and
// the Back key, and leaves through the camera animations, the wipe and a reload of "Game".
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class AudioClip;
class CameraWipe;
class CanvasGroup;
class Material;
class ParticleSystem;
class Texture;
class TweenAnimation;
}  // namespace engine
class Detector;
class LevelController;
class StarRow;

class CameraController : public engine::Component {
public:
    // Seconds a screen fade takes, the delay of the result screens and the reload.
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kResultScreenDelay = 2.0f;
    static constexpr float kReloadDelay = 1.25f;

    engine::Ref<engine::CameraWipe> wipeCamera;
    engine::Ref<engine::TweenAnimation> cameraMoveAnim;
    engine::Ref<engine::TweenAnimation> cameraRotateAnim;
    engine::Ref<engine::Transform> dominoRoot;
    std::vector<engine::Ref<engine::GameObject>> levelTemplates;  // level n (from 0) uses element n
    std::shared_ptr<engine::Material> borderMaterial;             // shared asset: "_Color" is the theme
    std::shared_ptr<engine::Material> quadMaterial;               // shared asset: "_MainTex" is the theme
    std::vector<engine::Color> borderColors;
    std::vector<std::shared_ptr<engine::Texture>> quadTextures;  // parallel to borderColors
    engine::Ref<engine::CanvasGroup> mainScreen;
    engine::Ref<engine::CanvasGroup> winScreen;
    engine::Ref<engine::CanvasGroup> loseScreen;
    engine::Ref<engine::CanvasGroup> listScreen;
    engine::Ref<LevelController> levelIconTemplate;
    engine::Ref<engine::Transform> levelListRoot;
    engine::Ref<engine::GameObject> inGameScreen;
    engine::Ref<Detector> detector;  // may be absent
    engine::Ref<engine::Transform> emojiRoot;
    std::vector<engine::Ref<engine::ParticleSystem>> winningParticles;
    std::vector<engine::Ref<engine::GameObject>> winningParticleTemplates;
    std::vector<engine::Ref<engine::GameObject>> failedParticleTemplates;
    std::shared_ptr<engine::AudioClip> winClip;
    std::shared_ptr<engine::AudioClip> loseClip;
    engine::Ref<engine::CanvasGroup> pauseScreen;    // the pause popup: resume, restart, home
    engine::Ref<engine::GameObject> settingsScreen;  // the settings popup of the home screen
    engine::Ref<engine::GameObject> noVideoNotice;   // on the lose screen: no rewarded video now
    engine::Ref<StarRow> winStars;                   // on the win screen: the stars this win earned
    float playDelay = 2.0f;      // game seconds from the camera move's start until the ball takes input
    int showHomeScreenFlag = 0;  // "FIRST_ENTRY" as it was when the scene started
    int currentLevel = 0;        // may lie beyond the last template

    void OnEnable() override;
    void OnDisable() override;
    // The scene start: theme, progress, level.
    void Start() override;
    // The Back key.
    void Update() override;

    // ---- level set-up ----
    // Builds level `index` under dominoRoot (a random template when out of range), counts its dominoes into
    // the detector, mirrors the domino line and marks the next load to start play at once.
    void SetupLevel(int index);
    // The mirror domino line of the level in the scene.
    void Setup();

    // Sets the group's alpha to `start` and shows it, then after `delay` fades it to `end` over 0.5 s of
    // unscaled time: non-interactive while it fades, hidden at 0, interactive at 1, then `callback`.
    void FadeScreen(engine::CanvasGroup* canvasGroup, float start, float end, std::function<void()> callback,
                    float delay);

    // ---- outcome and progress ----
    // The win and its stars are stored and flushed at once; the win screen follows after its delay.
    void OnGameWin();
    // A loss counts a try at the level (stored and flushed); the lose screen follows after its delay.
    void OnGameLose();
    // The next level becomes current; "level" grows when passed.
    void ProgressForward();
    // Starts ReloadScene.
    void Reload();
    // Waits 1.25 s of game time, then loads "Game".
    engine::Routine ReloadScene();

    // ---- menus and result screens ----
    void ShowList();
    void BackToMain();
    void SelectLevel(int index);
    void StartGame();
    // The wipe has opened: home screen on a first entry, else play.
    void OnCameraSwapInCompleted();
    // Camera animations forward, playDelay of game time, banner, ball on, in-game interface.
    engine::Routine RealStartGame();
    void CameraAnimBackwards();
    void CompleteLevel();
    void RestartLevel();
    void SkipLevel();
    void BackToHome();

    // ---- ways out ----
    // During play: game time stops and the pause popup shows.
    void PauseGame();
    // Closes the pause popup; game time goes on once it has faded out.
    void ResumeGame();
    // Back as a phone player expects: closes a popup, pauses a level, leaves a result screen for home,
    // and on the home screen asks the app to quit. Ignored while the view changes or a full-screen ad is up.
    void OnBack();

    bool playing() const { return playing_; }
    bool paused() const { return paused_; }

private:
    // The way out of every level: camera animations backwards, then the wipe closes (and the scene's wiring
    // of its out-event calls Reload).
    void ExitLevel();
    // The pause popup while it shows, else the win screen while it takes input, else the lose screen.
    engine::CanvasGroup* OpenResultScreen() const;
    static bool TakesInput(const engine::CanvasGroup* screen);
    // Game time runs again after a pause.
    void EndPause();
    void PlaceEffect(const std::vector<engine::Ref<engine::GameObject>>& templates);
    // Retry or Home from the pause popup with the ball already away: that shot counts as a try.
    void CountGivenUpShot() const;
    // Shows the lose screen's notice that no rewarded video is available now.
    void TellNoVideo();
    void StartPlay();

    std::vector<engine::Ref<engine::GameObject>> levelIcons_;
    bool playing_ = false;  // the ball takes input and no outcome has come
    bool paused_ = false;
    bool won_ = false;      // the win of this visit has been stored
    bool decided_ = false;  // the level is won or lost
    bool leaving_ = false;  // a way out has begun
};
