// One tweening canvas: content shown and hidden, the four animation kinds on unscaled time (the time
// scale held at 0), the group's input off while a tween runs, events, callbacks and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Easing.h"
#include "engine/tween/WorldTweens.h"
#include "tests/kit/ui/CanvasTestSupport.h"

namespace canvastest {
namespace {

using engine::Ease;
using Tamber::UI::AnimationType;

// Checks how a tweening canvas opens and closes: a canvas comes from MakeCanvas, Open or Close is
// called on it, Frames steps time in fixed frames of 0.125 s, and the group's alpha and scale, the
// content's active flag and the input state are read back. Tests that open or close a canvas step
// one frame first, so that its start-up is over before the call. Watch joins the canvas's events
// into the shared list `seen`, so their order is compared as one sequence, while callbacks are
// counted in locals.
class TweeningCanvasTest : public CanvasTest {
protected:
    // Records the canvas's four events into `seen`.
    void Watch(CanvasParts& parts) {
        // The listeners stay connected, so watching the same canvas twice would record its events
        // twice. Watch is called after any set-up openings or closings, whose events would
        // otherwise land in the list too.
        parts.canvas->openBeganEvent.AddListener([this] { seen.push_back("openBegan"); });
        parts.canvas->openEndedEvent.AddListener([this] { seen.push_back("openEnded"); });
        parts.canvas->closeBeganEvent.AddListener([this] { seen.push_back("closeBegan"); });
        parts.canvas->closeEndedEvent.AddListener([this] { seen.push_back("closeEnded"); });
    }
    std::vector<std::string> seen;
};

TEST_F(TweeningCanvasTest, StartShowsTheContentOfTheDefaultCanvasOnly) {
    CanvasParts shown = MakeCanvas("Shown", nullptr, AnimationType::FADE, true);
    CanvasParts hidden = MakeCanvas("Hidden", nullptr, AnimationType::FADE, false);
    // 0.3 is neither the closed nor the open alpha, so a start-up that wrote 0 or 1 to the hidden
    // canvas's group would be noticed.
    hidden.group->alpha = 0.3f;
    Frames(1);
    EXPECT_TRUE(shown.content->activeSelf());
    EXPECT_FALSE(hidden.content->activeSelf());
    EXPECT_FLOAT_EQ(hidden.group->alpha, 0.3f);  // the group is not touched
}

TEST_F(TweeningCanvasTest, NoneEndsInsideTheCallWithoutTheBeginSteps) {
    CanvasParts parts = MakeCanvas("Popup");
    Frames(1);
    Watch(parts);
    // Input is switched off by hand so that finding it on after Open proves that the end of the
    // opening switches it on.
    parts.group->interactable = false;
    parts.group->blocksRaycasts = false;

    int opened = 0;
    parts.canvas->Open([&] { ++opened; });
    // No frame has passed since the call, so the callback must have run inside Open itself.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(parts.content->activeSelf());
    EXPECT_TRUE(parts.inputOn());

    int closed = 0;
    parts.canvas->Close([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(parts.content->activeSelf());
    EXPECT_TRUE(parts.inputOn());  // no CloseBagan: input stays as it was
    EXPECT_EQ(seen, (std::vector<std::string>{"openBegan", "openEnded", "closeBegan", "closeEnded"}));
    EXPECT_EQ(engine::Tweens(world).Count(), 0u);
}

TEST_F(TweeningCanvasTest, FadeOpeningFollowsBackOutOnUnscaledTimeWhilePaused) {
    CanvasParts parts = MakeCanvas("Popup", nullptr, AnimationType::FADE);
    Frames(1);
    Watch(parts);
    // With the scale at 0 scaled time stands still, so any progress in the frames below can only
    // come from unscaled time.
    engine::Time::SetTimeScale(0);

    int done = 0;
    parts.canvas->Open([&] { ++done; });
    EXPECT_TRUE(parts.content->activeSelf());
    // Open puts the group at the start value of the fade within the call, before the first tween
    // step.
    EXPECT_FLOAT_EQ(parts.group->alpha, 0);
    EXPECT_TRUE(parts.inputOn());  // input goes off when the tween starts, on the next frame
    EXPECT_EQ(seen, std::vector<std::string>{"openBegan"});

    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1);
        // Progress is elapsed time over the 0.5 s duration: 0.125 / 0.5 = 0.25 in the first frame,
        // then 0.5 and 0.75.
        EXPECT_NEAR(parts.group->alpha, engine::Evaluate(Ease::OutBack, frame * kFrame / 0.5f), 1e-5f)
            << "frame " << frame;
        EXPECT_TRUE(parts.inputOff());
        EXPECT_EQ(done, 0);
    }
    EXPECT_GT(parts.group->alpha, 1.0f);  // back-out overshoots before settling

    Frames(1);  // 0.5 s of real time
    // The fourth frame reaches 4 * 0.125 = 0.5 s, so the overshoot is gone and the alpha must be
    // exactly the end value.
    EXPECT_FLOAT_EQ(parts.group->alpha, 1);
    EXPECT_TRUE(parts.inputOn());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"openBegan", "openEnded"}));
    EXPECT_FLOAT_EQ(parts.scale(), 1);  // FADE leaves the scale alone
    // Another 0.5 s passes to show that the finished tween does not call back a second time.
    Frames(4);
    EXPECT_EQ(done, 1);
}

// Each animated closing, with the time scale at 0 and the default 0.35 s: three frames of 0.125 s.
struct ClosingCase {
    AnimationType type;
    // Matters for FADE and SCALE only: DELAY's value is computed in the loop too, but no check
    // reads it.
    Ease ease;
    float alphaAtEnd;
    float groupScaleAtEnd;
};

TEST_F(TweeningCanvasTest, AnimatedClosingsEndOnUnscaledTime) {
    // FADE takes only the alpha to 0, SCALE takes only the group's scale to 0.75, and DELAY ends
    // with both still at 1.
    const ClosingCase cases[] = {
        {AnimationType::FADE, Ease::InBack, 0, 1},
        {AnimationType::SCALE, Ease::InBack, 1, 0.75f},
        {AnimationType::DELAY, Ease::OutBack, 1, 1},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CanvasParts parts = MakeCanvas("Canvas", nullptr, c.type, true);
        Frames(1);
        // The list is shared by the passes of this loop, so the events of the previous canvas must
        // go before the new one is watched.
        seen.clear();
        Watch(parts);
        engine::Time::SetTimeScale(0);

        int done = 0;
        parts.canvas->Close([&] { ++done; });
        EXPECT_EQ(seen, std::vector<std::string>{"closeBegan"});
        Frames(1);
        EXPECT_TRUE(parts.inputOff());
        EXPECT_TRUE(parts.content->activeSelf());  // shown until the end
        // The first frame is at 0.125 / 0.35, about 0.357 of the way. A back-in curve first moves
        // backwards, so this early value is negative and the alpha or scale expected below lies
        // above 1.
        const float t = engine::Evaluate(c.ease, kFrame / 0.35f);
        if (c.type == AnimationType::FADE) {
            EXPECT_NEAR(parts.group->alpha, 1 - t, 1e-5f);
        }
        if (c.type == AnimationType::SCALE) {
            // The scale runs from 1 down to 0.75, a distance of 0.25, which is why the eased value
            // is multiplied by it.
            EXPECT_NEAR(parts.scale(), 1 - 0.25f * t, 1e-5f);
        }
        // Two frames make 0.25 s, still short of 0.35 s, so the callback must not have come yet.
        Frames(1);
        EXPECT_EQ(done, 0);
        Frames(1);  // 0.375 s >= 0.35 s
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(parts.content->activeSelf());
        EXPECT_EQ(seen, (std::vector<std::string>{"closeBegan", "closeEnded"}));
        EXPECT_FLOAT_EQ(parts.group->alpha, c.alphaAtEnd);
        EXPECT_FLOAT_EQ(parts.scale(), c.groupScaleAtEnd);
        EXPECT_FLOAT_EQ(parts.canvas->transform().localScale().x, 1);  // DELAY moves nothing
        // The time scale is global and would carry over into the next pass. The extra frame after
        // Destroy lets the old canvas go before another one is built.
        engine::Time::SetTimeScale(1);
        engine::Destroy(parts.canvas->gameObject());
        Frames(1);
    }
}

TEST_F(TweeningCanvasTest, ReopeningStartsFromTheClosedValues) {
    CanvasParts parts = MakeCanvas("Popup", nullptr, AnimationType::SCALE, true);
    Frames(1);
    parts.canvas->Close({});
    Frames(3);
    // The replay checks below mean nothing unless the closing really ended at 0.75, so the test
    // stops here if it did not.
    ASSERT_FLOAT_EQ(parts.scale(), 0.75f);

    parts.canvas->Open({});
    // The opening starts from the value the closing ended on, so there is no jump when a closed
    // canvas is opened.
    EXPECT_FLOAT_EQ(parts.scale(), 0.75f);
    Frames(4);
    EXPECT_FLOAT_EQ(parts.scale(), 1);
    EXPECT_FLOAT_EQ(parts.group->alpha, 1);  // SCALE leaves the alpha alone

    // Opening an open canvas plays again from 0.75; closing a closed one reports its end again.
    parts.canvas->Open({});
    // The scale was 1 just before this call: reopening puts it back to the start value at once
    // instead of going on from where it stood.
    EXPECT_FLOAT_EQ(parts.scale(), 0.75f);
    Frames(4);
    parts.canvas->Close({});
    Frames(3);
    // Watched only now, after the first closing has ended, so the list holds just the events of
    // the repeated one.
    Watch(parts);
    int done = 0;
    parts.canvas->Close([&] { ++done; });
    Frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"closeBegan", "closeEnded"}));
    EXPECT_FALSE(parts.content->activeSelf());
}

TEST_F(TweeningCanvasTest, UnknownKindDoesTheFirstStepsAndNeverCallsBack) {
    // 7 matches none of the four kinds, and the cast lets it past the type system.
    CanvasParts parts = MakeCanvas("Popup", nullptr, static_cast<AnimationType>(7));
    Frames(1);
    Watch(parts);
    int done = 0;
    parts.canvas->Open([&] { ++done; });
    parts.canvas->Close([&] { ++done; });
    // 1.25 s, well beyond both the 0.5 s of an opening and the 0.35 s of a closing, so an end that
    // was merely late would show.
    Frames(10);
    EXPECT_EQ(done, 0);
    // The content is hidden at the end of a closing, and this closing never gets there.
    EXPECT_TRUE(parts.content->activeSelf());
    EXPECT_EQ(seen, (std::vector<std::string>{"openBegan", "closeBegan"}));
    EXPECT_TRUE(parts.inputOn());
}

TEST_F(TweeningCanvasTest, AScenesKindOutsideTheFourIsRefusedWhenTheSceneIsRead) {
    // 4 is one past the last kind, DELAY, which is 3; 2147483648 is one past the largest 32-bit
    // signed integer, so it must not wrap into range; the others are a negative, an unknown name
    // and a fraction.
    for (const char* kind : {"4", "-1", "2147483648", "\"BOUNCE\"", "1.5"}) {
        SCOPED_TRACE(kind);
        engine::LogCapture log;
        // The kind is pasted in as raw JSON, which is why the name in the list above carries its
        // own quotes.
        const std::string scene =
            R"({"objects": [{"name": "Popup", "components": [{"type": "Tamber.UI.TweeningCanvas",)"
            R"( "fields": {"animationType": )" +
            std::string(kind) + "}}]}]}";
        EXPECT_FALSE(world.scenes().LoadText(scene, "popup.json", "popup"));
        EXPECT_TRUE(log.Contains("popup.json", engine::LogLevel::Error));
        EXPECT_TRUE(log.Contains("field \"animationType\"", engine::LogLevel::Error));
    }
    // The same scene with a valid kind loads, so the refusals above come from the value and not
    // from the rest of the text.
    EXPECT_TRUE(world.scenes().LoadText(R"({"objects": [{"name": "Popup", "components": [{"type":)"
                                        R"( "Tamber.UI.TweeningCanvas", "fields": {"animationType": 3}}]}]})",
                                        "popup.json", "popup"));
}

TEST_F(TweeningCanvasTest, SoundsOfOpeningAndClosing) {
    MakeAudioPlayer();
    CanvasParts plain = MakeCanvas("Plain", nullptr, AnimationType::NONE);
    CanvasParts own = MakeCanvas("Own", nullptr, AnimationType::NONE);
    CanvasParts silent = MakeCanvas("Silent", nullptr, AnimationType::NONE);
    // No clips are set here, so the canvas falls back to the click sound: volume 1 on opening and
    // 0.6 on closing, as the expected list shows.
    plain.canvas->playSFXOnOpen = plain.canvas->playSFXOnClose = true;
    own.canvas->playSFXOnOpen = own.canvas->playSFXOnClose = true;
    // A canvas with its own clips plays both of them at full volume, so the 0.6 belongs to the
    // fallback on closing.
    own.canvas->audioClipOnOpen = Clip("whoosh");
    own.canvas->audioClipOnClose = Clip("thud");
    Frames(1);

    plain.canvas->Open({});
    Frames(1);
    plain.canvas->Close({});
    Frames(1);
    own.canvas->Open({});
    Frames(1);
    own.canvas->Close({});
    Frames(1);
    // Its sound flags are left as they were made, and neither call may add an entry to the list.
    silent.canvas->Open({});
    silent.canvas->Close({});
    Frames(1);
    EXPECT_EQ(played,
              (std::vector<Played>{{"click", 1.0f}, {"click", 0.6f}, {"whoosh", 1.0f}, {"thud", 1.0f}}));
}

TEST_F(TweeningCanvasTest, WithoutASoundPlayerTheCanvasStillWorks) {
    CanvasParts parts = MakeCanvas("Popup", nullptr, AnimationType::FADE);
    // The sound is asked for although MakeAudioPlayer was not called; the opening must still run
    // to its end at 0.5 s.
    parts.canvas->playSFXOnOpen = true;
    Frames(1);
    int done = 0;
    parts.canvas->Open([&] { ++done; });
    Frames(4);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(played.empty());
}

TEST_F(TweeningCanvasTest, DestroyedCanvasDropsItsTweens) {
    CanvasParts parts = MakeCanvas("Popup", nullptr, AnimationType::FADE);
    Frames(1);
    int done = 0;
    parts.canvas->Open([&] { ++done; });
    // One frame gets the tween running, so the canvas is destroyed in the middle of it and not
    // before it began.
    Frames(1);
    engine::Destroy(parts.canvas->gameObject());
    // 0.75 s more, enough for the 0.5 s opening to have ended if its tween had outlived the
    // canvas.
    Frames(6);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine::Tweens(world).Count(), 0u);
}

// Field values without references need nothing of the scene.
struct PlainValues final : engine::ReadContext {
    // Drops the work put off until references can be resolved, which is fine only for fields that
    // hold none, such as the kind.
    void Later(Resolve) override {}
    engine::GameObject* Prefab(std::string_view, std::string&) override { return nullptr; }
};

TEST_F(TweeningCanvasTest, SceneFilesGiveTheKindByNameOrNumber) {
    const engine::TypeInfo* type = engine::Registry::Find("Tamber.UI.TweeningCanvas");
    ASSERT_NE(type, nullptr);
    const engine::FieldInfo* field = type->FindField("animationType");
    ASSERT_NE(field, nullptr);
    CanvasParts parts = MakeCanvas("Popup");
    PlainValues ctx;
    // The result of read tells of a failure, so false means that the value was taken and true that
    // it was refused.
    EXPECT_FALSE(field->read(*parts.canvas, "SCALE", ctx));
    EXPECT_EQ(parts.canvas->animationType, AnimationType::SCALE);
    EXPECT_FALSE(field->read(*parts.canvas, 3, ctx));
    EXPECT_EQ(parts.canvas->animationType, AnimationType::DELAY);
    EXPECT_TRUE(field->read(*parts.canvas, "BOUNCE", ctx));
    for (const char* method : {"Open", "Close"}) EXPECT_NE(type->FindMethod(method), nullptr) << method;
}

}  // namespace
}  // namespace canvastest
