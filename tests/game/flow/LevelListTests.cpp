// The level list's pages and icons: which icons a page shows, the page controls at either end, the chapter
// heading a page, the marks of the levels finished and reached, and the shake of a locked icon.
#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelListPages.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::GameObject;

// Icon() makes an icon and appends it to icons, Pages() makes the page controls, and a test joins
// the two by passing icons to Show. Shown() then reads back which icons are switched on. It
// reports places in the list, which equal level indices only when a test makes its icons in order
// from 0.
class LevelListTest : public gametest::GameTest {
protected:
    // Icons made as the list makes them: a button, a lock, a number, the two marks.
    LevelController& Icon(int index, int progress) {
        GameObject& icon = world().CreateObject("Icon " + std::to_string(index));
        auto& level = icon.AddComponent<LevelController>();
        level.button = &icon.AddComponent<engine::Button>();
        // Goes through the addresses of the three pointers, so each gets a child object of its own
        // and can be switched on or off apart from the others.
        for (auto* part : {&level.lockIcon, &level.finishedMark, &level.reachedMark})
            *part = &world().CreateObject("Part", &icon.transform());
        level.levelIndex = &world().CreateObject("Number", &icon.transform()).AddComponent<engine::Text>();
        // Setup comes after all the parts are in place because it sets their state from index and
        // progress. The null stands where the list would hand over its controller, so these icons
        // have none to call.
        level.Setup(nullptr, index, progress);
        icons.emplace_back(&icon);
        return level;
    }
    LevelListPages& Pages() {
        // The page size and the chapter fields are left for the test to set. Without chapter
        // labels the pages are tested with their buttons and page number alone.
        GameObject& list = world().CreateObject("List");
        auto& pages = list.AddComponent<LevelListPages>();
        pages.previousButton = &world().CreateObject("Previous").AddComponent<engine::Button>();
        pages.nextButton = &world().CreateObject("Next").AddComponent<engine::Button>();
        pages.pageLabel = &world().CreateObject("Page").AddComponent<engine::Text>();
        return pages;
    }
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(icons.size()); ++i)
            if (icons[i]->activeSelf()) shown.push_back(i);
        return shown;
    }
    std::vector<engine::Ref<GameObject>> icons;
};

TEST_F(LevelListTest, PagesShowTheirIconsAndTheControlsStopAtEitherEnd) {
    for (int i = 0; i < 45; ++i) Icon(i, 0);
    LevelListPages& pages = Pages();
    pages.pageSize = 20;

    struct Case {
        int focus;
        int page;
    };
    // With 20 icons a page, focus 19 is the last on page 0 and focus 20 the first on page 1. A
    // focus outside the list is held to its ends: 300 opens the last page, 2, and -3 the first.
    for (const Case c : {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{44, 2}, Case{300, 2}, Case{-3, 0}}) {
        SCOPED_TRACE(c.focus);
        pages.Show(icons, c.focus);
        EXPECT_EQ(pages.page(), c.page) << "the list opens on the page of the level reached";
    }

    // 45 icons at 20 a page make pages of 20, 20 and 5. Pages count from 0 in the code and from 1
    // in the label.
    pages.Show(icons, 0);
    EXPECT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(Shown().front(), 0);
    EXPECT_EQ(Shown().size(), 20u);
    EXPECT_FALSE(pages.previousButton->interactable);
    EXPECT_TRUE(pages.nextButton->interactable);
    EXPECT_EQ(pages.pageLabel->text, "1 / 3");

    // Two steps lead from page 0 to page 2, the last one. A third, below, must change nothing even
    // though it is called directly and not through the button, which is already disabled.
    pages.NextPage();
    pages.NextPage();
    EXPECT_EQ(Shown(), (std::vector<int>{40, 41, 42, 43, 44})) << "the last page holds what is left";
    EXPECT_FALSE(pages.nextButton->interactable);
    EXPECT_TRUE(pages.previousButton->interactable);
    EXPECT_EQ(pages.pageLabel->text, "3 / 3");
    pages.NextPage();
    EXPECT_EQ(pages.page(), 2) << "no page past the last";

    pages.PreviousPage();
    EXPECT_EQ(Shown().front(), 20);
    EXPECT_EQ(pages.pageLabel->text, "2 / 3");
}

TEST_F(LevelListTest, EachChapterIsAPageHeadedByItsNumberAndTitle) {
    // 61 icons at 15 a page make four full pages and a fifth with one icon, while only four titles
    // are given. The fifth page is therefore the case without a chapter.
    for (int i = 0; i < 61; ++i) Icon(i, 0);
    LevelListPages& pages = Pages();
    pages.pageSize = 15;
    pages.chapterTitles = {"chapter_1", "chapter_2", "chapter_3", "chapter_4"};
    GameObject& label = world().CreateObject("Chapter");
    pages.chapterLabel = &label.AddComponent<engine::Text>();
    GameObject& title = world().CreateObject("Chapter Title");
    pages.chapterTitle = &title.AddComponent<engine::Text>();

    // 23 / 15 is 1 in whole numbers, so page 1 opens with the icons 15 to 29.
    pages.Show(icons, 23);
    EXPECT_EQ(pages.page(), 1) << "level 23 lies in the second chapter (16 to 30 as the player counts)";
    EXPECT_EQ(Shown().front(), 15);
    EXPECT_EQ(Shown().back(), 29);
    // No text tables here: the number in the fallback words, the title as its key.
    EXPECT_EQ(pages.chapterLabel->text, "Chapter 2");
    EXPECT_EQ(pages.chapterTitle->text, "chapter_2");
    EXPECT_EQ(pages.pageLabel->text, "2 / 5");

    pages.Show(icons, 60);
    EXPECT_EQ(Shown(), std::vector<int>{60}) << "a level past the chapters named";
    EXPECT_FALSE(label.activeSelf()) << "a page past the chapters has no heading";
    EXPECT_FALSE(title.activeSelf());
    // Going back has to switch the headings on again, not just change their text, since the page
    // before had hidden them.
    pages.PreviousPage();
    EXPECT_TRUE(label.activeSelf());
    EXPECT_EQ(pages.chapterLabel->text, "Chapter 4");
    EXPECT_EQ(pages.chapterTitle->text, "chapter_4");
}

TEST_F(LevelListTest, IconsMarkTheLevelsFinishedAndTheLevelReached) {
    struct Case {
        int index;
        bool finished, reached, locked;
    };
    // All cases share a progress of 7: indices below it are finished, 7 itself is reached and can
    // be played, and those above it are locked. 6 and 8 test the borders on either side.
    for (const Case c : {Case{0, true, false, false}, Case{6, true, false, false},
                         Case{7, false, true, false}, Case{8, false, false, true}}) {
        SCOPED_TRACE(c.index);
        LevelController& level = Icon(c.index, 7);
        EXPECT_EQ(level.finishedMark->activeSelf(), c.finished);
        EXPECT_EQ(level.reachedMark->activeSelf(), c.reached);
        EXPECT_EQ(level.lockIcon->activeSelf(), c.locked);
        EXPECT_EQ(level.locked(), c.locked);
        EXPECT_EQ(level.button->interactable, !c.locked);
    }
}

TEST_F(LevelListTest, ALockedIconShakesWhenTappedAndComesToRest) {
    LevelController& locked = Icon(5, 2);
    LevelController& open = Icon(1, 2);
    // How far an icon leans from upright, in degrees.
    auto lean = [](const LevelController& icon) {
        // Angles past 180 are taken as leaning the other way, so 350 counts as 10 degrees. Without
        // this, a slight lean to that side would read as almost a full turn.
        const float z = engine::math::ToEuler(icon.transform().localRotation()).z;
        return z > 180 ? 360 - z : z;
    };
    locked.OnLockedClick();
    open.OnLockedClick();
    float widest = 0;
    // The widest lean over all the frames is kept, because a swinging icon passes through upright
    // and a single look could miss the shake. The 30 frames must also cover the whole shake, as
    // the last check expects the icon at rest.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        widest = std::max(widest, lean(locked));
        EXPECT_NEAR(lean(open), 0, 0.01f) << "an open icon never shakes";
    }
    EXPECT_GT(widest, 5.0f) << "the locked icon swung";
    EXPECT_NEAR(lean(locked), 0, 0.01f) << "and came back upright";
}

}  // namespace
