// The Back key on the kit's screens: it presses the way back of the topmost screen that shows, does
// nothing while that screen animates, and leaves the game only from the main screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "kit/ui/BackKeyController.h"
#include "tests/kit/ui/CanvasTestSupport.h"

namespace canvastest {
namespace {

using Tamber::UI::AnimationType;
using Tamber::UI::BackKeyController;

// Three fading screens under one controller, topmost first: "Popup" over "Play" over "Main". Each has a
// button on its animated group that records its name when pressed; Back leaves from "Main".
class BackKeyTest : public CanvasTest {
protected:
    // The input state and the quit request are reached through static calls and do not belong to
    // this test's world, so they are cleared here and again in the destructor. Otherwise a key
    // left down or a quit left pending would carry over into the next test.
    BackKeyTest() : root(world.CreateObject("Canvas")) {
        engine::Input::Reset();
        engine::Application::ClearQuit();
        world.AddModule(input);
        // Inactive until the canvases, the button list and leaveFrom are all filled in, so that
        // nothing goes live half set up.
        root.SetActive(false);
        back = &root.AddComponent<BackKeyController>();
        for (const char* name : {"Main", "Play", "Popup"}) {
            CanvasParts parts = MakeCanvas(name, &root.transform(), AnimationType::FADE);
            auto& button = world.CreateObject(std::string(name) + " Button", &parts.group->transform())
                               .AddComponent<engine::Button>();
            // The name is captured by value. It points to a string literal, so it stays valid
            // after the loop that built the listener has ended.
            button.onClick.AddListener([this, name] { pressed.push_back(name); });
            screens.push_back(parts);
            buttons.push_back(&button);
        }
        // The screens were made in the order Main, Play, Popup, so index 2 is the popup and index
        // 1 the screen below it. The button on "Main" is left out on purpose: its name in pressed
        // would mean that Back had pressed something outside this list.
        back->backButtons = {buttons[2], buttons[1]};
        // The controller is given the animated panel's object, not the object that holds the
        // canvas component.
        back->leaveFrom = &screens[0].group->gameObject();
        root.SetActive(true);
        Frames(1);
    }
    ~BackKeyTest() override {
        engine::Input::Reset();
        engine::Application::ClearQuit();
    }

    CanvasParts& main() { return screens[0]; }
    CanvasParts& play() { return screens[1]; }
    CanvasParts& popup() { return screens[2]; }

    static void Shown(CanvasParts& screen) { screen.canvas->Open(); }
    // The Back key held for a few frames, then let go.
    void PressBack() {
        // One KeyDown with no KeyUp for three frames keeps the key held, so a controller that
        // acted on every held frame would record several presses. The frame after KeyUp lets the
        // release be seen, which makes the KeyDown of the next case a new press.
        engine::Input::Push({engine::InputEvent::Kind::KeyDown, {0, 0}, engine::KeyCode::Escape});
        Frames(3);
        engine::Input::Push({engine::InputEvent::Kind::KeyUp, {0, 0}, engine::KeyCode::Escape});
        Frames(1);
    }

    engine::InputModule input;
    engine::GameObject& root;
    BackKeyController* back = nullptr;
    std::vector<CanvasParts> screens;
    std::vector<engine::Button*> buttons;
    std::vector<std::string> pressed;
};

TEST_F(BackKeyTest, BackPressesTheWayBackOfTheTopmostScreenOrLeavesFromTheMainOne) {
    struct Case {
        const char* name;
        std::function<void()> reach;
        std::vector<std::string> pressed;
        bool quits;
    };
    const Case cases[] = {
        {"a popup over the others closes first",
         [this] {
             for (CanvasParts* s : {&main(), &play(), &popup()}) Shown(*s);
             // Six frames are 0.75 s, longer than the 0.5 s opening, so the screens are at rest
             // when Back arrives.
             Frames(6);
         },
         {"Popup"},
         false},
        {"the screen under a closed popup goes back",
         [this] {
             Shown(main());
             Shown(play());
             Frames(6);
         },
         {"Play"},
         false},
        {"the main screen alone leaves the game",
         [this] {
             Shown(main());
             Frames(6);
         },
         {},
         true},
        {"a popup still opening takes no Back, nor does the screen under it",
         [this] {
             Shown(main());
             Shown(play());
             Frames(6);
             Shown(popup());
             // Only 0.125 s of the 0.5 s opening has passed when the key goes down. The fade
             // finishes while the key is still held, and that must not count as a late press.
             Frames(1);
         },
         {},
         false},
        {"a screen still closing takes no Back",
         [this] {
             Shown(main());
             Shown(play());
             Frames(6);
             play().canvas->Close();
             // The closing takes 0.35 s and the key goes down after 0.125 s. By the end of the
             // hold "Main" shows alone, yet the same key press must not leave the game.
             Frames(1);
         },
         {},
         false},
        {"the main screen still opening does not leave",
         [this] {
             Shown(main());
             Frames(1);
         },
         {},
         false},
        {"a showing way back that is switched off holds Back",
         [this] {
             Shown(main());
             Shown(play());
             Shown(popup());
             Frames(6);
             // The popup still shows, so it keeps Back from reaching "Play" below it.
             buttons[2]->interactable = false;
         },
         {},
         false},
        {"nothing showing: nothing happens", [] {}, {}, false},
        {"without a screen to leave from, the main screen stays",
         [this] {
             back->leaveFrom = nullptr;
             Shown(main());
             Frames(6);
         },
         {},
         false},
    };
    // The cases share one fixture, so each round first undoes the last: it closes the screens,
    // waits out the closing, and restores the button and leaveFrom that some cases change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CanvasParts& s : screens) s.canvas->Close();
        Frames(6);
        for (engine::Button* b : buttons) b->interactable = true;
        back->leaveFrom = &main().group->gameObject();
        pressed.clear();
        engine::Application::ClearQuit();

        c.reach();
        PressBack();
        EXPECT_EQ(pressed, c.pressed) << "pressed once at most, though the key was held";
        EXPECT_EQ(engine::Application::QuitRequested(), c.quits);
    }
}

}  // namespace
}  // namespace canvastest
