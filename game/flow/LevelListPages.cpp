/*
 * Splits a flat list of level icons into pages by switching icon objects on and off; none is
 * created, moved or destroyed here. Show takes the list and picks the first page to open, the two
 * buttons step from the current one, and all three end in ShowPage, which clamps the page and
 * refreshes buttons and labels with it.
 */
#include "game/flow/LevelListPages.h"

#include <algorithm>
#include <string>

#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/GameTexts.h"
#include "kit/audio/AudioPlayer.h"

// Registers "LevelListPages" (name, fields, methods); called by RegisterGameTypes().
void RegisterLevelListPages() {
    engine::Register<LevelListPages>("LevelListPages")
        .Field("pageSize", &LevelListPages::pageSize)
        .Field("previousButton", &LevelListPages::previousButton)
        .Field("nextButton", &LevelListPages::nextButton)
        .Field("pageLabel", &LevelListPages::pageLabel)
        .Field("chapterTitles", &LevelListPages::chapterTitles)
        .Field("chapterLabel", &LevelListPages::chapterLabel)
        .Field("chapterTitle", &LevelListPages::chapterTitle)
        .Method("NextPage", &LevelListPages::NextPage)
        .Method("PreviousPage", &LevelListPages::PreviousPage);
}

namespace {
void PageClick() {
    using Tamber::Audio::AudioPlayer;
    // With no audio player the click is silent and the page still turns.
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFXWithRandomPitch(0.8f, 1.0f);
}
}  // namespace

std::string LevelListPages::ChapterText(int chapter) {
    return GameTexts::Numbered("chapter", chapter, "Chapter ");
}

int LevelListPages::pageCount() const {
    // A page size of 0 or less counts as 1, here and in the other divisions.
    const int size = std::max(1, pageSize);
    // Rounds up: 41 icons at 20 a page give (41 + 19) / 20 = 3 pages. An empty list still has one
    // page, which keeps the clamp in ShowPage valid.
    return std::max(1, (static_cast<int>(icons_.size()) + size - 1) / size);
}

void LevelListPages::Show(const std::vector<engine::Ref<engine::GameObject>>& icons, int focus) {
    icons_ = icons;
    // Icon 25 at 20 a page opens page 1, counted from 0; a focus past the last icon is brought
    // back by ShowPage's clamp.
    ShowPage(std::max(0, focus) / std::max(1, pageSize));
}

void LevelListPages::NextPage() {
    PageClick();
    ShowPage(page_ + 1);
}

void LevelListPages::PreviousPage() {
    PageClick();
    ShowPage(page_ - 1);
}

void LevelListPages::ShowPage(int page) {
    const int size = std::max(1, pageSize);
    page_ = std::clamp(page, 0, pageCount() - 1);
    for (int i = 0; i < static_cast<int>(icons_.size()); ++i)
        if (engine::GameObject* icon = icons_[i].get()) icon->SetActive(i / size == page_);
    if (previousButton) previousButton->interactable = page_ > 0;
    if (nextButton) nextButton->interactable = page_ < pageCount() - 1;
    if (pageLabel) pageLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
    // A page past the chapters named (levels added without a title) shows no heading.
    const bool named = page_ < static_cast<int>(chapterTitles.size());
    if (chapterLabel) {
        chapterLabel->gameObject().SetActive(named);
        chapterLabel->text = named ? ChapterText(page_ + 1) : std::string();
    }
    if (chapterTitle) {
        chapterTitle->gameObject().SetActive(named);
        chapterTitle->text =
            named ? GameTexts::Get(chapterTitles[static_cast<size_t>(page_)]) : std::string();
    }
}
