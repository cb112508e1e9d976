#include "Classes/Game/GameUI/Layouts.h"

#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/Widgets.h"

namespace GAME_VARIANT {

std::unique_ptr<GameUIInfoClass> GameUIInfo;
std::unique_ptr<GameUIPlayerMenuClass> GameUIPlayerMenu;
std::unique_ptr<GameHintClass> GameHint;

namespace {

// Above the menu.
constexpr int kInfoDepth = 100;
constexpr int kHintDepth = 200;

template <typename Wanted, typename StandIn>
std::shared_ptr<Wanted> Find(const morva::Node& root, const char* name) {
    if (auto node = root.findDescendant<Wanted>(name)) {
        return node;
    }
    REPORT_FAULT("[Error] cannot find %s in the layout", name);
    return StandIn::create();
}

}  // namespace

GameUILayout::GameUILayout(const std::string& name, morva::Node* layer, int depth) : m_root(load(name)) {
    m_root->setVisible(false);
    layer->addChild(m_root, depth);
}

std::shared_ptr<morva::Node> GameUILayout::load(const std::string& name) {
    const char* language = GameLanguageFolder();
    if (language == nullptr) {
        REPORT_FAULT("[Error]");
        return morva::Node::create();
    }
    const std::string file = morva::formatText("%s%s/UI/%s.csb", variant::kResourceRoot, language, name.c_str());
    if (auto root = morva::ui::loadLayout(file)) {
        return root;
    }
    REPORT_FAULT("[Error] cannot load the layout %s", file.c_str());
    return morva::Node::create();
}

std::shared_ptr<morva::ui::Widget> GameUILayout::findWidget(const char* name) const {
    return Find<Widget, morva::ui::Panel>(*m_root, name);
}

std::shared_ptr<morva::Sprite> GameUILayout::findSprite(const char* name) const {
    return Find<morva::Sprite, morva::Sprite>(*m_root, name);
}

std::shared_ptr<morva::Node> GameUILayout::findNode(const char* name) const {
    return Find<morva::Node, morva::Node>(*m_root, name);
}

std::shared_ptr<morva::ui::Widget> GameUILayout::listen(const char* name, morva::TouchPhase phase,
                                                        std::function<void()> handler) const {
    auto widget = findWidget(name);
    widget->setTouchEnabled(true);
    widget->setSwallowTouches(true);
    widget->addTouchEventListener([phase, handler = std::move(handler)](Widget&, morva::TouchPhase now) {
        if (now == phase) {
            handler();
        }
    });
    return widget;
}

void GameUIAllocate(morva::Node* layer, int depth, int) {
    GameUIInfo = std::make_unique<GameUIInfoClass>(layer, depth + kInfoDepth);
    GameUIPlayerMenu = std::make_unique<GameUIPlayerMenuClass>(layer, depth);
    GameHint = std::make_unique<GameHintClass>(layer, depth + kHintDepth);
}

// The layouts are complete once they are allocated.
void GameUIInit() {}

void GameUIEnd() {
    GameUIInfo.reset();
    GameUIPlayerMenu.reset();
    GameHint.reset();
}

void GameUIShowMenu(bool show) {
    if (GameUIPlayerMenu) {
        GameUIPlayerMenu->setVisible(show);
    }
}

void GameUIShowInfo() {
    if (GameUIInfo) {
        GameUIInfo->setVisible(true);
    }
}

void GameUIHintSetShow(bool show) {
    if (GameHint) {
        GameHint->setVisible(show);
    }
}

void GameUIMenuSetButtonBright(MenuButton button, bool bright) {
    if (GameUIPlayerMenu) {
        GameUIPlayerMenu->setButtonBright(button, bright);
    }
}

void GameUIMenuSetButtonEnabled(MenuButton button, bool enabled) {
    if (GameUIPlayerMenu) {
        GameUIPlayerMenu->setButtonEnabled(button, enabled);
    }
}

void GameUIMenuActiveGetCoins(std::string text) {
    if (GameUIPlayerMenu) {
        GameUIPlayerMenu->activeGetCoins(std::move(text));
    }
}

void GameUIMenuStopGetCoins() {
    if (GameUIPlayerMenu) {
        GameUIPlayerMenu->stopGetCoins();
    }
}

}  // namespace GAME_VARIANT
