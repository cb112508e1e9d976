#include "Classes/Game/GameUI/Layouts.h"
#include "Classes/Game/Pictures.h"

namespace GAME_VARIANT {
namespace {

constexpr float kMarkerSpacing = 22;

}  // namespace

GameUIInfoClass::GameUIInfoClass(morva::Node* layer, int depth) : GameUILayout("InfoBase", layer, depth) {
    listen("Button_Right", morva::TouchPhase::Began, [this] { onButtonClick_Right(); });
    listen("Button_Left", morva::TouchPhase::Began, [this] { onButtonClick_Left(); });
    listen("Button_Close", morva::TouchPhase::Began, [this] { onButtonClick_Close(); });

    for (int page = 0; page < variant::kHelpPageCount; ++page) {
        m_pages[page] = load("Page" + std::to_string(variant::kFirstHelpPage + page));
        m_pages[page]->setPosition(picture::kScreenCentre.x, picture::kScreenCentre.y);
        m_root->addChild(m_pages[page]);
    }

    // The row of markers is centred where the layout has its one.
    const auto first = findWidget("HintIcon");
    morva::Vec2 position = first->getPosition();
    position.x -= kMarkerSpacing * (variant::kHelpPageCount - 1) / 2;
    for (auto& marker : m_markers) {
        marker = &marker == &m_markers.front() ? first : first->clone();
        marker->setPosition(position);
        m_root->addChild(marker);
        position.x += kMarkerSpacing;
    }
    turnTo(0);
}

void GameUIInfoClass::turnTo(int page) {
    m_page = page % variant::kHelpPageCount;
    for (int other = 0; other < variant::kHelpPageCount; ++other) {
        m_pages[other]->setVisible(other == m_page);
        m_markers[other]->setBright(other != m_page);
    }
}

}  // namespace GAME_VARIANT
