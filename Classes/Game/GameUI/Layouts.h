// The three pieces of in-game interface, each built from a layout file of the game's language.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Classes/Game/GameUI.h"
#include "Classes/variant.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/ui/Widget.h"

namespace GAME_VARIANT {

// A layout on the interface layer, hidden at first and taken away with this object. A file that does not load, and a
// node that it lacks, is reported and stood in for by an empty node, so that the game goes on without it.
class GameUILayout {
public:
    GameUILayout(const GameUILayout&) = delete;
    GameUILayout& operator=(const GameUILayout&) = delete;

    void setVisible(bool visible) { m_root->setVisible(visible); }
    [[nodiscard]] bool isVisible() const { return m_root->isVisible(); }

protected:
    using Widget = morva::ui::Widget;

    GameUILayout(const std::string& name, morva::Node* layer, int depth);
    ~GameUILayout() { m_root->removeFromParent(); }

    [[nodiscard]] static std::shared_ptr<morva::Node> load(const std::string& name);
    [[nodiscard]] std::shared_ptr<morva::Node> findNode(const char* name) const;
    [[nodiscard]] std::shared_ptr<Widget> findWidget(const char* name) const;
    [[nodiscard]] std::shared_ptr<morva::Sprite> findSprite(const char* name) const;
    // Finds a widget and has it call the handler in that phase of a touch.
    std::shared_ptr<Widget> listen(const char* name, morva::TouchPhase phase, std::function<void()> handler) const;

    std::shared_ptr<morva::Node> m_root;
};

// The help pages, with a marker for each of which the current page's is dim.
class GameUIInfoClass : public GameUILayout {
public:
    GameUIInfoClass(morva::Node* layer, int depth);

    void onButtonClick_Right() { turnTo(m_page + 1); }
    void onButtonClick_Left() { turnTo(m_page + variant::kHelpPageCount - 1); }
    void onButtonClick_Close() { setVisible(false); }

private:
    void turnTo(int page);

    std::array<std::shared_ptr<morva::Node>, variant::kHelpPageCount> m_pages;
    std::array<std::shared_ptr<Widget>, variant::kHelpPageCount> m_markers;
    int m_page = 0;
};

// The strip of buttons that slides out from the edge of the screen.
class GameUIPlayerMenuClass : public GameUILayout {
public:
    GameUIPlayerMenuClass(morva::Node* layer, int depth);

    void onButtonClick_Arrow();
    void onButtonClick_Home();
    void onButtonClick_Info();
    void onButtonClick_Music();
    void onButtonClick_Weapon();
    void onButtonClick_Auto();
    void onButtonClick_Buy();
    void onButtonClick_Exchange();

    void setButtonBright(MenuButton button, bool bright);
    void setButtonEnabled(MenuButton button, bool enabled);
    void activeGetCoins(std::string text);
    void stopGetCoins();
    void moveFinish();

private:
    std::shared_ptr<Widget> m_panel;
    std::shared_ptr<morva::Node> m_strip;
    std::shared_ptr<morva::Sprite> m_arrow;
    std::shared_ptr<Widget> m_home;
    std::shared_ptr<Widget> m_music;
    std::shared_ptr<Widget> m_weapon;
    std::shared_ptr<Widget> m_autoFire;
    std::shared_ptr<morva::Node> m_autoFireSign;
    std::shared_ptr<Widget> m_exchange;
    morva::Vec2 m_homePosition;
    bool m_folded = true;
    bool m_moving = false;
    std::string m_exchangeText;
};

// Shown while the server is silent.
class GameHintClass : public GameUILayout {
public:
    GameHintClass(morva::Node* layer, int depth) : GameUILayout("PlayerHint", layer, depth) {}
};

extern std::unique_ptr<GameUIInfoClass> GameUIInfo;
extern std::unique_ptr<GameUIPlayerMenuClass> GameUIPlayerMenu;
extern std::unique_ptr<GameHintClass> GameHint;

}  // namespace GAME_VARIANT
