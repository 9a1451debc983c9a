// The level list's pages: shows one page of icons at a time, with previous and next buttons and the
// page number, and opens on the page of the level reached.
#pragma once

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
    engine::Ref<engine::Text> pageLabel;  // "2 / 3"

    // Takes the icons of a fresh list, in level order, and shows the page holding icon `focus`.
    void Show(const std::vector<engine::Ref<engine::GameObject>>& icons, int focus);
    void NextPage();
    void PreviousPage();

    int page() const { return page_; }
    int pageCount() const;

private:
    void ShowPage(int page);

    std::vector<engine::Ref<engine::GameObject>> icons_;
    int page_ = 0;
};
