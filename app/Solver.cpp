/*
 * Finds the winning aims of levels by playing them: each trial opens a fresh headless game, drags
 * a planned finger path over the ball, releases it and waits for the outcome. ReadSceneFacts has
 * to come first, because the paths depend on the scene's drag gains. For a level, evenly spaced
 * aims are swept, the surroundings of promising ones are refined, and with moving parts the best
 * aim is repeated at several moments. RunSolver does this for a range of levels, here or in
 * workers, and turns the reports into a table and an exit code.
 */
#include "app/Solver.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/SolverWorkers.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ball/InputControls.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"
#include "game/flow/CameraController.h"
#include "game/outcome/Detector.h"
#include "game/props/MovingMirror.h"
#include "game/props/obstacleMovement.h"
#include "kit/manager/GameEvent.h"

namespace app {
namespace {

using Tamber::Manager::GameEvent;

// Frames the drag is spread over and the moves of each leg of the finger path (the turn is the same however
// it is split; the frames set when the ball is released).
constexpr int kDragFrames = 4;
constexpr int kLegMoves = 4;
// How far from the ball's centre a press may land, in screen widths, for every winning aim to stay in reach.
constexpr float kNearBall = 0.05f;
// The most the drag's turn may differ from the planned one, degrees.
constexpr float kTurnTolerance = 0.05f;

// Keeps the first error line logged while it lives.
class FirstError {
public:
    // The sink holds this object's address, so the class cannot be copied and the destructor takes
    // the sink out again.
    FirstError() {
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error && text_.empty()) text_ = text;
        });
    }
    ~FirstError() { engine::Log::RemoveSink(sink_); }
    FirstError(const FirstError&) = delete;
    FirstError& operator=(const FirstError&) = delete;
    const std::string& text() const { return text_; }

private:
    int sink_ = 0;
    std::string text_;
};

// Hears the level's outcome while it lives: the first of a win or a loss.
class OutcomeListener {
public:
    // Both handlers test for Undecided, so a loss signalled after a win leaves the outcome at Won,
    // and the reverse.
    OutcomeListener() {
        GameEvent::GameWin.Add(this, [this] {
            if (outcome == Outcome::Undecided) outcome = Outcome::Won;
        });
        GameEvent::GameLose.Add(this, [this] {
            if (outcome == Outcome::Undecided) outcome = Outcome::Lost;
        });
    }
    // The events are static and outlive this object; a handler left behind would write to a
    // listener that is gone.
    ~OutcomeListener() {
        GameEvent::GameWin.Remove(this);
        GameEvent::GameLose.Remove(this);
    }
    OutcomeListener(const OutcomeListener&) = delete;
    OutcomeListener& operator=(const OutcomeListener&) = delete;

    Outcome outcome = Outcome::Undecided;
};

// One fresh game world on a fresh data folder, opened on the solver's scene at one level.
class LevelPlay {
public:
    // Failure shows in two ways: the error text is set and session() is null. Callers test
    // session() before they use the world.
    LevelPlay(const SolverOptions& options, int level, std::string& error) {
        if (folder_.path().empty()) {
            error = "cannot make a temporary data folder";
            return;
        }
        SessionOptions session = options.session;
        session.dataDir = folder_.path().string();
        session.headless = true;
        session.display = Display::None;
        session.screenshot.reset();
        // The screen has one fixed size whatever the caller asked for, so drags and window widths
        // in pixels compare between runs.
        session.windowSize = {kSolveScreenWidth, kSolveScreenHeight};
        // Without a seed from the caller, plays share seed 1 and so start from the same random
        // state.
        if (!session.seed) session.seed = 1;
        // Lives until the constructor ends, so a failed start and a failed scene load can both
        // quote the first error logged.
        FirstError firstError;
        session_ = GameSession::Start(session);
        if (!session_) {
            error = "the game could not start: " + firstError.text();
            return;
        }
        // The level is chosen through the stored settings, so they have to be written before the
        // scene is loaded.
        session_->settings().SetInt("current_level", level);
        session_->settings().SetInt("FIRST_ENTRY", 1);
        session_->settings().Flush();
        engine::SceneManager& scenes = session_->world().scenes();
        // A name ending in ".json" is opened as a file, with the stem as the scene's name; any
        // other name is looked up as a scene.
        const bool loaded =
            options.scene.ends_with(".json")
                ? scenes.LoadFileNow(options.scene, std::filesystem::path(options.scene).stem().string())
                : scenes.LoadNow(options.scene);
        if (!loaded) {
            error = "scene \"" + options.scene + "\" cannot be opened: " + firstError.text();
            // Dropping the session is what tells the caller that the play cannot go on.
            session_.reset();
        }
    }

    // Everything goes through its lifecycle, so listeners leave the static events before the world goes.
    ~LevelPlay() {
        if (!session_) return;
        engine::World& world = session_->world();
        world.UnloadSceneObjects();
        // Objects that outlast a scene unload are still roots here. The list is copied, because
        // destroying roots works on the world that owns the list.
        const std::vector<engine::GameObject*> survivors = world.roots();
        for (engine::GameObject* root : survivors) world.Destroy(*root);
        world.Frame(0);
        session_->Quit();
    }
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    GameSession* session() { return session_.get(); }

private:
    // Members are destroyed in reverse order, so the session goes before the folder it writes its
    // settings to. Keep this order of declaration.
    engine::TemporaryFolder folder_{"chainshot-solve"};
    std::unique_ptr<GameSession> session_;
};

// Looked up afresh at each call, since the ball may appear some frames after the scene was loaded.
// Null when there is no ball or it has no InputControls.
InputControls* BallInput() {
    PlayerControl* ball = PlayerControl::instance.get();
    return ball ? ball->GetComponent<InputControls>() : nullptr;
}

void Pointer(engine::InputEvent::Kind kind, const engine::Vector2& at) {
    engine::Input::Push({kind, at, engine::KeyCode::None});
}

// The ball's point on the screen, in pixels; the middle of the screen without a camera.
engine::Vector2 BallOnScreen(const PlayerControl& ball) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return {static_cast<float>(engine::Screen::width()) / 2,
                static_cast<float>(engine::Screen::height()) / 2};
    return engine::Vector2(camera->WorldToScreenPoint(ball.transform().position()));
}

// The ball's heading about the vertical, degrees.
float Heading(const PlayerControl& ball) {
    return ball.transform().eulerAngles().y;
}

// "-10..5, 30" for turns at an even step: runs of neighbours are joined.
std::string TurnList(const std::vector<float>& turns, float step) {
    std::string text;
    char buffer[64];
    for (const auto& [first, last] : TurnRuns(turns, step)) {
        if (last > first) {
            std::snprintf(buffer, sizeof buffer, "%s%g..%g", text.empty() ? "" : ", ", first, last);
        } else {
            std::snprintf(buffer, sizeof buffer, "%s%g", text.empty() ? "" : ", ", first);
        }
        text += buffer;
    }
    return text;
}

// The one line a terminal shows while the levels are solved, redrawn in place: the time, the levels done,
// the plays so far and the levels being played with their plays. Nothing without a terminal.
class ProgressLine {
public:
    // A null terminal turns drawing off, while the counts are still kept.
    ProgressLine(std::ostream* terminal, int levels) : terminal_(terminal), levels_(levels) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Started(int level) {
        playing_.emplace_back(level, 0);
        Draw();
    }
    void Played(int level) {
        ++plays_;
        for (auto& [playingLevel, plays] : playing_)
            if (playingLevel == level) ++plays;
        // A play takes a few milliseconds: at most ten redraws a second.
        if (Clock::now() - drawn_ >= std::chrono::milliseconds(100)) Draw();
    }
    void Finished(int level) {
        // Levels can overlap when several are played at once, so the entry is found by its number
        // and not by its place.
        std::erase_if(playing_, [level](const auto& entry) { return entry.first == level; });
        ++done_;
        Draw();
    }
    void Draw() {
        if (!terminal_) return;
        drawn_ = Clock::now();
        const double seconds = std::chrono::duration<double>(drawn_ - began_).count();
        char head[160];
        std::snprintf(head, sizeof head, "solve %.0f s: %d of %d levels done, %d plays", seconds, done_,
                      levels_, plays_);
        std::string text = head;
        // The first level spells out the unit and the others leave it out: "; playing level 3 (12
        // plays), 5 (4)".
        for (size_t i = 0; i < playing_.size(); ++i) {
            text += i == 0 ? "; playing level " : ", ";
            text += std::to_string(playing_[i].first) + " (" + std::to_string(playing_[i].second) +
                    (i == 0 ? " plays)" : ")");
        }
        // Longer than the terminal is wide, the line would wrap and could not be redrawn in place.
        winsize size{};
        // One column is left free at the right: a terminal 80 wide gives 79. The same 79 is used
        // when stderr has no known width.
        const size_t columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1
                                   ? static_cast<size_t>(size.ws_col) - 1
                                   : 79;
        if (text.size() > columns) text.resize(columns);
        *terminal_ << "\r\x1b[K" << text << std::flush;
        shown_ = true;
    }
    void Clear() {
        // The flag keeps the destructor from wiping a line that was not drawn or has been cleared
        // already.
        if (!terminal_ || !shown_) return;
        *terminal_ << "\r\x1b[K" << std::flush;
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::ostream* terminal_;
    int levels_;
    int done_ = 0;
    int plays_ = 0;
    std::vector<std::pair<int, int>> playing_;  // level, plays so far
    Clock::time_point began_ = Clock::now();
    Clock::time_point drawn_{};
    bool shown_ = false;
};

// Whether anything in the level moves by itself: a slider, a spinner, a mirror on a rail or a swing.
bool HasMovingParts(const engine::World& world) {
    const auto anyActive = [](const auto& parts) {
        // A part that is there but switched off does not make the level a moving one.
        return std::any_of(parts.begin(), parts.end(),
                           [](const auto* part) { return part->isActiveAndEnabled(); });
    };
    for (const engine::GameObject* root : world.roots()) {
        if (anyActive(root->GetComponentsInChildren<obstacleMovement>()) ||
            anyActive(root->GetComponentsInChildren<MovingMirror>()))
            return true;
    }
    return false;
}

// What the aim line shows at the release: the mirrors it bounces off and whether it ends on a domino.
void ReadRoute(const PlayerControl& ball, AimTrial& trial) {
    // A ball without an aim line leaves the route empty, and the play goes on.
    const RayCastReflection* aim = ball.GetComponent<RayCastReflection>();
    if (!aim) return;
    for (const engine::Ref<engine::GameObject>& object : aim->struck()) {
        if (!object) continue;
        // A mirror struck twice is listed twice, as the names follow the bounces and not the set
        // of mirrors.
        if (object->CompareTag("Mirror")) trial.mirrors.push_back(object->name());
        // Overwritten for each object still alive, so the last one struck decides: mirror, domino,
        // wall ends as false.
        trial.endsOnDomino = object->CompareTag("Dom");
    }
}

// The narrowest winning window of a level in pixels of finger travel on the fine leg.
float WindowPixels(const LevelReport& report, const SceneFacts& facts) {
    // Degrees times pixels per degree: a window of 0.5 degrees at 20 pixels a degree is 10 pixels
    // wide.
    return report.narrowestWindow() * FinePixelsPerDegree(facts.gains, kSolveScreenWidth);
}

}  // namespace

// Takes "7" as 7..7 and "2-5" as 2..5. Nothing comes back for "5-2", for "-3", whose first part is
// empty, or for "1-2-3", whose second part is not all digits.
std::optional<LevelRange> ParseLevelRange(std::string_view text) {
    auto number = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The parse stops at the first character that does not belong to a number, so the end is
        // compared with the part's end to refuse "3x".
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
            return std::nullopt;
        return value;
    };
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        auto level = number(text);
        if (!level) return std::nullopt;
        return LevelRange{*level, *level};
    }
    auto first = number(text.substr(0, dash));
    auto last = number(text.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return LevelRange{*first, *last};
}

// Opens level 0 and reads components without running a frame. The play is closed on return, so the
// facts are plain copies of the numbers.
std::optional<SceneFacts> ReadSceneFacts(const SolverOptions& options, std::string& error) {
    LevelPlay play(options, 0, error);
    if (!play.session()) return std::nullopt;
    engine::World& world = play.session()->world();
    CameraController* controller = nullptr;
    if (engine::GameObject* object = world.Find("CameraController"))
        controller = object->GetComponent<CameraController>();
    InputControls* input = BallInput();
    if (!input) {
        error = "scene \"" + options.scene + "\" has no ball with PlayerControl and InputControls";
        return std::nullopt;
    }
    SceneFacts facts;
    facts.gains = {input->speed, input->fineSpeed, input->fineAt};
    // A scene without the level flow holds one level of its own.
    facts.levelCount = controller ? static_cast<int>(controller->levelTemplates.size()) : 1;
    // A gain of 0 would make every aim fail its turn check one by one; here it is reported once
    // for the scene.
    if (facts.gains.speed == 0 || facts.gains.fineSpeed == 0) {
        error = "the ball's InputControls.speed or fineSpeed is 0: a drag cannot turn it";
        return std::nullopt;
    }
    return facts;
}

// Plays one aim from a fresh start to its outcome. A text in error means the play could not be
// carried out, and the trial then holds just what was filled in up to that point; a lost or
// undecided play is a result and leaves error alone.
AimTrial PlayAim(int level, float turn, const SolverOptions& options, const SceneFacts& facts,
                 std::string& error, double delay) {
    AimTrial trial;
    trial.turn = turn;
    LevelPlay play(options, level, error);
    GameSession* session = play.session();
    if (!session) return trial;

    const float dt = options.frameTime;
    // Rounded up, so at least the asked time passes: 0.1 s in frames of 0.04 s is 3 frames. A
    // delay of 0 gives none.
    const auto frames = [dt](double seconds) { return static_cast<int>(std::ceil(seconds / dt)); };
    InputControls* input = nullptr;
    for (int i = 0; i < frames(options.playWait); ++i) {
        session->Frame(dt);
        input = BallInput();
        if (input && input->isActiveAndEnabled()) break;
    }
    // The loop may also end because its frames ran out, so the input is tested again.
    if (!input || !input->isActiveAndEnabled()) {
        error = "play did not begin within " + std::to_string(options.playWait) + " s";
        return trial;
    }
    session->Frame(dt);  // the ball's components start
    trial.moving = HasMovingParts(session->world());
    // The wait comes before the press, so moving parts stand elsewhere when the ball is released.
    for (int i = 0; i < frames(delay); ++i) session->Frame(dt);
    trial.delay = delay;

    // Made after the waiting, so the outcome is taken from events raised once the press begins.
    OutcomeListener listener;

    // Press on the ball, follow the finger path over a few frames, release.
    PlayerControl& ball = *input->GetComponent<PlayerControl>();
    // Read after the delay, just before the path is planned, because the path starts from where
    // the ball is now.
    const engine::Vector2 ballAt = BallOnScreen(ball);
    const FingerPath path =
        PlanFingerPath(turn, ballAt, facts.gains, engine::Screen::width(), engine::Screen::height());
    // A player presses near the ball, not on its centre: the aim must be in reach from anywhere about it.
    trial.onScreen = path.onScreen;
    const float near = kNearBall * static_cast<float>(engine::Screen::width());
    // Plans the same turn from four more presses, on a screen 1000 pixels wide 50 pixels to each
    // side, above and below. One of them leaving the screen is enough to clear the flag; the path
    // played stays the one from the centre.
    for (const engine::Vector2 offset : {engine::Vector2(-near, 0), engine::Vector2(near, 0),
                                         engine::Vector2(0, -near), engine::Vector2(0, near)}) {
        trial.onScreen = trial.onScreen && PlanFingerPath(turn, ballAt + offset, facts.gains,
                                                          engine::Screen::width(), engine::Screen::height())
                                               .onScreen;
    }
    // The signed distance from the ball to the release in screen widths: ending 100 pixels right
    // of it on a screen of 1000 gives +0.1.
    trial.drag = (path.points.back().x - ballAt.x) / static_cast<float>(engine::Screen::width());
    std::vector<engine::Vector2> moves;
    // Starts at the first leg's end point and at i = 1, so the press point is not repeated. At i =
    // kLegMoves the mix is exactly the corner, so the finger turns where the plan says.
    for (size_t leg = 1; leg < path.points.size(); ++leg)
        for (int i = 1; i <= kLegMoves; ++i)
            moves.push_back(glm::mix(path.points[leg - 1], path.points[leg],
                                     static_cast<float>(i) / static_cast<float>(kLegMoves)));
    const float heading = Heading(ball);
    using Kind = engine::InputEvent::Kind;
    // The press gets a frame of its own, so it has been handled before the first move arrives.
    Pointer(Kind::PointerDown, path.points.front());
    session->Frame(dt);
    for (int frame = 0; frame < kDragFrames; ++frame) {
        // Whole-number division shares out the moves without losing one: 10 moves over 4 frames
        // are cut at 0, 2, 5, 7 and 10, and the last cut is the full count.
        const size_t from = moves.size() * static_cast<size_t>(frame) / kDragFrames;
        const size_t to = moves.size() * static_cast<size_t>(frame + 1) / kDragFrames;
        for (size_t i = from; i < to; ++i) Pointer(Kind::PointerMove, moves[i]);
        session->Frame(dt);
    }
    // Brings the change into -180..180: from a heading of 350 to one of 10 the difference is -340,
    // which becomes 20.
    const float turned = std::remainder(Heading(ball) - heading, 360.0f);
    // The difference is wrapped as well, because a plan of -180 and a measured 180 are the same
    // turn and must give 0.
    if (std::abs(std::remainder(turned - turn, 360.0f)) > kTurnTolerance) {
        char text[160];
        std::snprintf(text, sizeof text, "the drag turned the ball %.2f degrees instead of %.2f", turned,
                      turn);
        error = text;
        return trial;
    }
    // The aim line is read while the finger is still down, before the release below sets the ball
    // off.
    ReadRoute(ball, trial);
    Pointer(Kind::PointerUp, path.points.back());
    const double released = engine::Time::time();
    // Ends at the first outcome or when outcomeWait is used up; in the second case the trial stays
    // undecided.
    for (int i = 0; i < frames(options.outcomeWait) && listener.outcome == Outcome::Undecided; ++i)
        session->Frame(dt);

    trial.outcome = listener.outcome;
    trial.seconds = engine::Time::time() - released;
    // Without a detector the counts keep their starting values. They are read after the wait, so
    // they hold the dominoes fallen by the outcome, not those that fall later.
    if (Detector* detector = Detector::instance.get()) {
        trial.fallen = detector->counted();
        trial.dominoes = detector->domCount;
    }
    return trial;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::Undecided:
            return "undecided";
        case Outcome::NoPlay:
            return "not played";
    }
    return "?";
}

// One line for a play, such as "level 3 turn   12.50 drag +0.0312: won, 8 of 8 fell, 2.40 s". The
// drag carries its sign, since left and right are different aims.
std::string PlayLine(int level, const AimTrial& trial) {
    char line[160];
    std::snprintf(line, sizeof line, "level %d turn %7.2f drag %+.4f%s: %s, %d of %d fell, %.2f s\n", level,
                  trial.turn, trial.drag, trial.onScreen ? "" : " (off the screen)",
                  OutcomeName(trial.outcome), trial.fallen, trial.dominoes, trial.seconds);
    return line;
}

namespace {

// The sweep of one level and its refinement around every aim that toppled a domino.
LevelReport SweepLevel(int level, const SolverOptions& options, const SceneFacts& facts,
                       const std::function<void(const AimTrial&)>& onPlay) {
    // Filled as the plays go. On an error it is returned at once with what was gathered so far, so
    // a caller must look at error before trusting the counts.
    LevelReport report;
    report.level = level;
    // A request for no aims or fewer is played as one, which also keeps the division below from
    // dividing by 0.
    const int aims = std::max(options.aims, 1);
    const float step = 360.0f / static_cast<float>(aims);
    report.sweepStep = step;
    auto play = [&](float turn) -> std::optional<AimTrial> {
        std::string error;
        AimTrial trial = PlayAim(level, turn, options, facts, error);
        if (!error.empty()) {
            report.error = error;
            return std::nullopt;
        }
        // Called for plays that were carried out; one that ended in an error is left out.
        if (onPlay) onPlay(trial);
        return trial;
    };
    // From straight back on the left round to just short of straight back on the right.
    for (int i = 0; i < aims; ++i) {
        // 72 aims are 5 degrees apart and run from -180 to 175. 180 is left out, being the same
        // direction as -180.
        auto trial = play(-180.0f + step * static_cast<float>(i));
        if (!trial) return report;
        report.sweep.push_back(*trial);
    }
    if (!options.refine || options.fineStep <= 0) return report;

    // The refinement works on a fine grid of turns from -180: slot k is the turn -180 + k × fine step.
    const float fine = std::min(options.fineStep, step);
    report.fineStep = fine;
    // The number of fine aims round the circle: 720 at 0.5 degrees. At least one, so the
    // remainders below have a divisor.
    const int slots = std::max(1, static_cast<int>(std::lround(360.0f / fine)));
    const auto slotOf = [&](float turn) {
        const int k = static_cast<int>(std::lround((turn + 180.0f) / fine));
        // The double remainder brings negative slots back as well: with 360 slots, 360 becomes 0
        // and -1 becomes 359.
        return ((k % slots) + slots) % slots;
    };
    const auto turnOf = [&](int k) { return -180.0f + fine * static_cast<float>(k); };
    std::vector<char> tried(static_cast<size_t>(slots), 0);
    // Sweep aims count as tried, so the refinement does not play them again.
    for (const AimTrial& trial : report.sweep) tried[static_cast<size_t>(slotOf(trial.turn))] = 1;

    // Every fine aim in the sweep cell of an aim that toppled a domino, then outward from each fine aim
    // that toppled one until the aims topple nothing, so a winning window is measured edge to edge even
    // where a chance loss splits it.
    std::vector<int> queue;
    // How many fine steps fit in half a sweep cell: 5 degrees swept and 1 degree fine give 2. The
    // small addition keeps a quotient such as 4.9999, meant as 5, from being cut to 4.
    const int half = static_cast<int>(std::floor(step / 2 / fine + 1e-3f));
    const auto around = [&](const AimTrial& trial) {
        // A win counts even when no domino was counted as fallen.
        if (trial.fallen == 0 && trial.outcome != Outcome::Won) return;
        const int centre = slotOf(trial.turn);
        // Slots wrap, so a window lying across straight back is followed from 179 to -180 and on.
        for (int j = -half; j <= half; ++j) queue.push_back(((centre + j) % slots + slots) % slots);
    };
    for (const AimTrial& trial : report.sweep) around(trial);
    // Nothing fell in the sweep: a narrow window may lie between two sweep aims, so try every midpoint.
    if (queue.empty()) {
        for (const AimTrial& trial : report.sweep) {
            // Halfway to the next aim, rounded to the fine grid: from -180 with a 5 degree sweep,
            // -177.5 at 0.5 degrees. When the fine step equals the sweep step, this lands on the
            // neighbouring sweep aim and is skipped as tried.
            const int k = slotOf(trial.turn + step / 2);
            if (tried[static_cast<size_t>(k)]) continue;
            tried[static_cast<size_t>(k)] = 1;
            auto mid = play(turnOf(k));
            if (!mid) return report;
            // Midpoints are stored with the refined aims, so they use up part of refineLimit.
            report.refined.push_back(*mid);
            around(*mid);
        }
    }
    // The queue grows while it is walked, so it is read by index; an iterator could be left
    // dangling by push_back. A slot may be queued several times but is played once, so the loop
    // comes to an end.
    for (size_t i = 0; i < queue.size(); ++i) {
        const int k = queue[i];
        if (tried[static_cast<size_t>(k)]) continue;
        // Tested after the tried check, so the report is marked as limited only if an aim that was
        // still to be played had to be dropped.
        if (static_cast<int>(report.refined.size()) >= options.refineLimit) {
            report.limited = true;
            break;
        }
        tried[static_cast<size_t>(k)] = 1;
        auto trial = play(turnOf(k));
        if (!trial) return report;
        report.refined.push_back(*trial);
        // Both neighbours are queued, so the search creeps outward on either side and stops at an
        // aim that topples nothing.
        if (trial->outcome == Outcome::Won || trial->fallen > 0) {
            queue.push_back((k + 1) % slots);
            queue.push_back((k + slots - 1) % slots);
        }
    }
    return report;
}

}  // namespace

LevelReport SolveLevel(int level, const SolverOptions& options, const SceneFacts& facts,
                       const std::function<void(const AimTrial&)>& onPlay) {
    // The listener hears the sweep and refinement plays from inside this call, and the timing
    // plays from the loop below.
    LevelReport report = SweepLevel(level, options, facts, onPlay);
    const std::optional<float> best = report.bestTurn();
    // The timing plays need an aim that wins and parts that move; without them the timing list
    // stays empty, which the table shows as "-".
    if (!report.error.empty() || !report.moving() || !best) return report;
    // Moving parts: the best aim pressed at moments spread over a few seconds, the first one as the sweep's.
    for (int k = 0; k < kReleaseMoments; ++k) {
        std::string error;
        // The moments divide the span evenly and leave out its end: a span of 4 s in 8 moments
        // would give 0, 0.5 and so on up to 3.5 s.
        const double delay = kReleaseSpan * k / kReleaseMoments;
        AimTrial trial = PlayAim(level, *best, options, facts, error, delay);
        if (!error.empty()) {
            report.error = error;
            return report;
        }
        if (onPlay) onPlay(trial);
        report.timing.push_back(trial);
    }
    return report;
}

void PrintReports(const std::vector<LevelReport>& reports, const SolverOptions& options,
                  const SceneFacts& facts, std::ostream& out) {
    // The same clamp and step as in the sweep, so the legend describes the aims that were played.
    const int aims = std::max(options.aims, 1);
    const float step = 360.0f / static_cast<float>(aims);
    char line[640];
    std::snprintf(
        line, sizeof line,
        "Turns are degrees from the ball's start, positive to the right, played on a %d x %d screen "
        "(frames of %.4f s): the finger presses on the ball and sweeps along its row (a screen width "
        "turns it %g degrees) %g degrees past the aim, then slides %g widths down and eases back "
        "(a screen width turns it %g degrees there).\n",
        kSolveScreenWidth, kSolveScreenHeight, options.frameTime, facts.gains.speed, kFineLegDegrees,
        facts.gains.fineAt, facts.gains.fineSpeed);
    out << line;
    std::snprintf(line, sizeof line,
                  "px: the narrowest winning window in pixels of that last finger travel (%.0f px a degree); "
                  "at least %.0f px, every winning aim on the screen.\n",
                  FinePixelsPerDegree(facts.gains, kSolveScreenWidth), kLeastWindowPixels);
    out << line;
    if (options.refine && options.fineStep > 0) {
        // Has to follow the fine step and half-cell sums of SweepLevel, or the text would describe
        // another grid.
        const float fine = std::min(options.fineStep, step);
        std::snprintf(
            line, sizeof line,
            "Share: the winning angle over 360 degrees. A sweep of %d aims %g deg apart, then every "
            "aim %g deg apart within %g deg of a sweep aim that toppled a domino, and on outward "
            "while the aims topple any; each winning aim counts %g deg.\n",
            aims, step, fine, std::floor(step / 2 / fine + 1e-3f) * fine, fine);
    } else {
        std::snprintf(line, sizeof line,
                      "Share: the winning angle over 360 degrees, from a sweep of %d aims %g deg apart; "
                      "each winning aim counts %g deg.\n",
                      aims, step, step);
    }
    out << line;
    std::snprintf(
        line, sizeof line,
        "bounces: mirrors on the route of the best aim (the middle of the widest window); decoys: "
        "mirrors an aim line bounces off on its way to a domino that no winning route uses; timing: "
        "with moving parts, the best aim's wins when pressed at %d moments over %g s.\n",
        kReleaseMoments, kReleaseSpan);
    out << line;
    out << "level  won   share  degrees  plays    px  bounces  decoys  timing  winning turns\n";
    for (const LevelReport& report : reports) {
        if (!report.error.empty()) {
            // A level with an error gets dashes and the reason, and none of its partial plays are
            // counted in its row.
            std::snprintf(line, sizeof line,
                          "%5d  no        -        -      -     -        -       -       -  not played: %s\n",
                          report.level, report.error.c_str());
            out << line;
            continue;
        }
        const size_t plays = report.sweep.size() + report.refined.size() + report.timing.size();
        // Neighbours are joined by the step they were played at, the fine one after a refinement
        // and else the sweep's. With the wrong step, runs would fall apart or swallow gaps.
        std::string turns = TurnList(report.winningTurns(), report.fineStep > 0 ? report.fineStep : step);
        if (!report.won()) {
            // For a level without a win, the highest number of fallen dominoes takes the place of
            // the list of turns, to show how near it came.
            int best = 0, dominoes = 0;
            for (const auto* list : {&report.sweep, &report.refined}) {
                for (const AimTrial& t : *list) {
                    if (t.fallen > best) best = t.fallen;
                    dominoes = std::max(dominoes, t.dominoes);
                }
            }
            std::snprintf(line, sizeof line, "none won; at best %d of %d dominoes fell", best, dominoes);
            turns = line;
        }
        if (report.limited)
            turns += " (refinement cut short at " + std::to_string(options.refineLimit) + " aims)";
        const std::vector<float> offScreen = report.offScreenWins();
        if (!offScreen.empty())
            turns += "; off the screen: " + TurnList(offScreen, report.fineStep > 0 ? report.fineStep : step);
        const float pixels = WindowPixels(report, facts);
        if (report.won() && pixels < kLeastWindowPixels) turns += "; window under the least";
        // The test for an empty list matters: all_of is true on no elements, so a level without
        // timing plays would get this remark as well.
        if (!report.timing.empty() &&
            std::all_of(report.timing.begin(), report.timing.end(),
                        [](const AimTrial& t) { return t.outcome == Outcome::Won; }))
            turns += "; its moving parts never matter";
        char px[16] = "-";
        if (report.won()) std::snprintf(px, sizeof px, "%.0f", pixels);
        char timing[16] = "-";
        if (!report.timing.empty()) {
            const auto wins = std::count_if(report.timing.begin(), report.timing.end(),
                                            [](const AimTrial& t) { return t.outcome == Outcome::Won; });
            // Wins over moments pressed, such as "5/8".
            std::snprintf(timing, sizeof timing, "%d/%zu", static_cast<int>(wins), report.timing.size());
        }
        // The widths match the heading printed above the loop; change both together.
        std::snprintf(line, sizeof line, "%5d  %-3s  %5.1f%%  %7.1f  %5zu  %4s  %7d  %6d  %6s  %s\n",
                      report.level, report.won() ? "yes" : "no", 100.0 * report.share(),
                      report.winningDegrees(), plays, px, report.bounces(), report.decoys(), timing,
                      turns.c_str());
        out << line;
    }
}

// Gives 0 when every level can be won fairly, 1 when some cannot, and 2 when the scene or the
// level range cannot be used, in which case no table is printed.
int RunSolver(const SolverOptions& options, std::ostream& out, std::ostream* terminal, std::ostream* errors) {
    const auto began = std::chrono::steady_clock::now();
    std::ostream& err = errors ? *errors : std::cerr;
    std::string error;
    auto facts = ReadSceneFacts(options, error);
    if (!facts) {
        err << "chainshot solve: " << error << '\n';
        return 2;
    }
    LevelRange range = options.levels.value_or(LevelRange{0, facts->levelCount - 1});
    // An empty scene would make the default range 0..-1, which passes the second test, so the
    // count is tested first. The range's first level needs no test of its own while it is not
    // above the last.
    if (facts->levelCount == 0 || range.last >= facts->levelCount) {
        err << "chainshot solve: --level: the scene has " << facts->levelCount << " level templates (0.."
            << facts->levelCount - 1 << "); level " << range.last << " is not one of them\n";
        return 2;
    }
    ProgressLine progress(terminal, range.last - range.first + 1);
    SolveListener listener;
    // The callbacks refer to progress, options and out, which all outlive the solving below.
    listener.started = [&](int level) { progress.Started(level); };
    listener.played = [&](int level, const AimTrial& trial) {
        if (options.verbose) {
            // The progress line is wiped before a play is printed, so the two do not share a line
            // on a terminal; Played draws it again when a redraw is due.
            progress.Clear();
            out << PlayLine(level, trial) << std::flush;
        }
        progress.Played(level);
    };
    listener.finished = [&](const LevelReport& report) { progress.Finished(report.level); };
    // Redraws without a new play, so the seconds can go on counting during a wait. The loop for a
    // single job does not call it.
    listener.waiting = [&] { progress.Draw(); };

    std::vector<LevelReport> reports;
    if (options.jobs > 1) {
        reports = SolveInWorkers(range, options, *facts, listener);
    } else {
        for (int level = range.first; level <= range.last; ++level) {
            listener.started(level);
            // The level is bound here, because SolveLevel's callback passes the trial alone while
            // the listener wants the level too.
            reports.push_back(SolveLevel(level, options, *facts,
                                         [&](const AimTrial& trial) { listener.played(level, trial); }));
            listener.finished(reports.back());
        }
    }
    // Wiped before the table, so the report does not start behind leftover progress text.
    progress.Clear();
    int unwinnable = 0, unfair = 0;
    for (const LevelReport& report : reports) {
        // A level is counted once: without a win it is unwinnable, and just a level that can be
        // won is tested for aims off the screen or too narrow a window.
        if (!report.won()) {
            ++unwinnable;
        } else if (!report.offScreenWins().empty() || WindowPixels(report, *facts) < kLeastWindowPixels) {
            ++unfair;
        }
    }
    PrintReports(reports, options, *facts, out);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    size_t plays = 0;
    // Counts the sweep, refinement and timing plays, the same sum as the plays column of the
    // table.
    for (const LevelReport& report : reports)
        plays += report.sweep.size() + report.refined.size() + report.timing.size();
    char line[200];
    std::snprintf(
        line, sizeof line,
        "%zu levels, %d cannot be won, %d need an aim off the screen or a window under %.0f px; %zu "
        "plays in %.1f s\n",
        reports.size(), unwinnable, unfair, kLeastWindowPixels, plays, seconds);
    out << line;
    return unwinnable > 0 || unfair > 0 ? 1 : 0;
}

}  // namespace app
