// The level list's pages: shows one page of icons at a time, with previous and next buttons and the
// page number, and opens on the page of the level reached. With chapter titles each page is a chapter,
// headed by its number and title in the player's language.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LevelListPages : public engine::Component {
public:
    int pageSize = 20;  // icons on one page
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Text> pageLabel;     // "2 / 3"
    std::vector<std::string> chapterTitles;  // text keys of the chapters' titles, one a page
    engine::Ref<engine::Text> chapterLabel;  // "Chapter 2", from the text key "chapter" with {0}
    engine::Ref<engine::Text> chapterTitle;  // the chapter's title

    // Takes the icons of a fresh list, in level order, and shows the page holding icon `focus`.
    void Show(const std::vector<engine::Ref<engine::GameObject>>& icons, int focus);
    void NextPage();
    void PreviousPage();

    int page() const { return page_; }
    int pageCount() const;

    // "Chapter n" in the player's language: the text key "chapter" with {0} for the number, or "Chapter n"
    // while no table holds it.
    static std::string ChapterText(int chapter);

private:
    void ShowPage(int page);

    std::vector<engine::Ref<engine::GameObject>> icons_;
    int page_ = 0;
};
