#include "Classes/AppGame.h"
#include "Classes/Game/GameUI/Layouts.h"
#include "Classes/Game/player.h"
#include "Classes/MsgBox.h"
#include "platform/engine/actions/Actions.h"
#include "platform/json/Json.h"

namespace GAME_VARIANT {
namespace {

namespace actions = morva::actions;

constexpr float kSlideDistance = 86;
constexpr float kSlideSeconds = 0.25f;
constexpr float kSignDegreesPerSecond = 360;
constexpr morva::Color3B kDisabledColor{128, 128, 128};
constexpr int kSeatBusyMessage = 1001;

std::string SettingsJson(bool soundOn) {
    json::Document settings(rapidjson::kObjectType);
    auto& allocator = settings.GetAllocator();
    settings.AddMember("WHISPER_ENABLE", true, allocator);
    settings.AddMember("AUDIO_EFFECT_ENABLE", soundOn, allocator);
    settings.AddMember("MUSICE_ENABLE", soundOn, allocator);
    if (const char* language = GameLanguageFolder()) {
        settings.AddMember("LANGUAGE", rapidjson::StringRef(language), allocator);
    } else {
        REPORT_FAULT("[Error]");
    }
    return json::Write(settings);
}

void Enable(morva::ui::Widget& button, bool enabled) {
    button.setEnabled(enabled);
    button.setColor(enabled ? morva::kWhite : kDisabledColor);
}

// The box may outlive the menu, so this goes through the module.
void ConfirmExchange() {
    AppGame::notifyVelt("EXCHANGE.REQUEST");
    GameUIMenuStopGetCoins();
}

}  // namespace

GameUIPlayerMenuClass::GameUIPlayerMenuClass(morva::Node* layer, int depth)
    : GameUILayout(GameFunMode ? "PlayerMenu_Fun" : "PlayerMenu", layer, depth) {
    using enum morva::TouchPhase;
    m_panel = listen("Sprite_1", Began, [this] { onButtonClick_Arrow(); });
    m_home = listen("Button_1", Ended, [this] { onButtonClick_Home(); });
    listen("Button_2", Began, [this] { onButtonClick_Info(); });
    m_music = listen("Button_3", Began, [this] { onButtonClick_Music(); });
    m_weapon = listen("Button_4", Began, [this] { onButtonClick_Weapon(); });
    m_autoFire = listen("Button_5", Began, [this] { onButtonClick_Auto(); });
    listen("Button_6", Ended, [this] { onButtonClick_Buy(); });
    m_exchange = listen("Button_7", Ended, [this] { onButtonClick_Exchange(); });
    m_arrow = findSprite("Button_Arrow");
    m_strip = findNode("Image_1");
    m_autoFireSign = findNode("Button_5_Eff");

    m_homePosition = m_panel->getPosition();
    m_strip->setVisible(false);
    m_weapon->setBright(false);
    m_autoFireSign->setVisible(false);
    stopGetCoins();
}

void GameUIPlayerMenuClass::onButtonClick_Arrow() {
    if (m_moving) {
        return;
    }
    m_moving = true;
    m_strip->setVisible(true);
    const morva::Vec2 target = m_folded ? m_homePosition - morva::Vec2{kSlideDistance, 0} : m_homePosition;
    m_panel->runAction(
        actions::sequence({actions::moveTo(kSlideSeconds, target), actions::call([this] { moveFinish(); })}));
}

void GameUIPlayerMenuClass::moveFinish() {
    m_folded = !m_folded;
    m_strip->setVisible(!m_folded);
    m_arrow->setFlippedX(!m_folded);
    m_moving = false;
}

void GameUIPlayerMenuClass::onButtonClick_Home() {
    AppGame::End();
}

void GameUIPlayerMenuClass::onButtonClick_Info() {
    GameUIShowInfo();
}

void GameUIPlayerMenuClass::onButtonClick_Music() {
    const bool soundOn = !m_music->isBright();
    AppGame::setMute(!soundOn);
    AppGame::notifyVelt("GAME.SETTING/" + SettingsJson(soundOn));
}

void GameUIPlayerMenuClass::onButtonClick_Weapon() {
    PlayerMainSwitchGun(m_weapon->isBright() ? enumPlayerGun::Speed : enumPlayerGun::Lock);
}

void GameUIPlayerMenuClass::onButtonClick_Auto() {
    PlayerMainSetAutoFire(m_autoFire->isBright());
}

void GameUIPlayerMenuClass::onButtonClick_Buy() {
    AppGame::notifyVelt("OPEN.PURCHASE");
}

void GameUIPlayerMenuClass::onButtonClick_Exchange() {
    if (Player[MainPlayerID]->CheckBusy(false)) {
        MsgBoxSetInfo_Code(kSeatBusyMessage, {});
    } else {
        MsgBoxSetInfo_String("", m_exchangeText, ConfirmExchange, {});
    }
}

void GameUIPlayerMenuClass::setButtonBright(MenuButton button, bool bright) {
    if (button == MenuButton::Music) {
        m_music->setBright(bright);
    } else if (button == MenuButton::Weapon) {
        m_weapon->setBright(bright);
    } else if (button == MenuButton::AutoFire) {
        m_autoFire->setBright(bright);
        m_autoFireSign->setVisible(!bright);
        m_autoFireSign->stopAllActions();
        if (!bright) {
            m_autoFireSign->runAction(actions::repeatForever(actions::rotateBy(1, kSignDegreesPerSecond)));
        }
    }
}

void GameUIPlayerMenuClass::setButtonEnabled(MenuButton button, bool enabled) {
    if (button == MenuButton::Home) {
        Enable(*m_home, enabled);
    } else if (button == MenuButton::Exchange) {
        Enable(*m_exchange, enabled);
    }
}

void GameUIPlayerMenuClass::activeGetCoins(std::string text) {
    setButtonEnabled(MenuButton::Exchange, true);
    m_exchangeText = std::move(text);
}

void GameUIPlayerMenuClass::stopGetCoins() {
    setButtonEnabled(MenuButton::Exchange, false);
}

}  // namespace GAME_VARIANT
