// Notices to the lobby, and the lobby's events.
#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "Classes/Game/GameUI.h"
#include "Classes/Game/sound.h"
#include "Classes/MsgBox.h"
#include "platform/json/Json.h"

namespace GAME_VARIANT {
namespace {

// The lobby's module types, each followed by the commands that a game heeds.
constexpr int kAppModule = 2;
enum class AppCommand { Foreground = 3, Background = 4, Close = 5, SoundSettings = 6 };

constexpr int kMessageModule = 5;
constexpr int kCoinsModule = 8;
constexpr int kOfferCoins = 3;
constexpr int kShowMessage = 4;

enum class BoxType { Purchase = 1, Plain = 2 };

GameNoticeFunction g_notice;

json::Document ParseEvent(const std::string& text) {
    std::optional<json::Document> event = json::Parse(text);
    if (!event) {
        REPORT_FAULT("Error");
    }
    return std::move(event).value_or(json::Document());
}

std::optional<std::string> MessageOf(const json::Value& event) {
    if (!json::Member(event, "Msg").IsString()) {
        REPORT_FAULT("Error");
        return std::nullopt;
    }
    return json::TextOr(event, "Msg", "");
}

void OfferCoins(const json::Value& event) {
    if (const auto message = MessageOf(event)) {
        GameUIMenuActiveGetCoins(*message);
    }
}

void ShowMessage(const json::Value& event) {
    const auto type = static_cast<BoxType>(json::IntOr(event, "Type", 0));
    if (type != BoxType::Purchase && type != BoxType::Plain) {
        REPORT_FAULT("Error");
        return;
    }
    const auto message = MessageOf(event);
    if (message && type == BoxType::Purchase) {
        MsgBoxSetInfo_String("", *message, [] { AppGame::notifyVelt("OPEN.PURCHASE"); }, {});
    } else if (message) {
        MsgBoxSetInfo_String("", *message, {});
    }
}

bool IsSwitchedOn(const json::Value& event, std::string_view name) {
    if (!json::Member(event, name).IsBool()) {
        REPORT_FAULT("Error");
    }
    return json::BoolOr(event, name, true);
}

// The game has one switch for both.
void ApplySoundSettings(const json::Value& event) {
    const bool music = IsSwitchedOn(event, "MUSICE_ENABLE");
    const bool effects = IsSwitchedOn(event, "AUDIO_EFFECT_ENABLE");
    AppGame::setMute(!music || !effects);
}

}  // namespace

void AppGame::setApptoVeltEvent(GameNoticeFunction notice) {
    if (notice) {
        g_notice = std::move(notice);
    }
}

void AppGame::notifyVelt(const std::string& text) {
    // A copy, because the lobby may answer with a new launch, which replaces the function.
    if (const GameNoticeFunction notice = g_notice; notice && !text.empty()) {
        notice("brel2io://" + text);
    }
}

void VeltExitCallback() {
    AppGame::notifyVelt("GAME.END");
}

void AppGame::setMute(bool mute) {
    GameMusicSetMute(mute);
    GameSoundSetMute(mute);
    GameUIMenuSetButtonBright(MenuButton::Music, !mute);
}

void AppGame::VeltEventNotice(int type, int kind, const std::string& json) {
    if (type == kCoinsModule && kind == kOfferCoins) {
        OfferCoins(ParseEvent(json));
    } else if ((type == kCoinsModule || type == kMessageModule) && kind == kShowMessage) {
        ShowMessage(ParseEvent(json));
    }
    if (type != kAppModule) {
        return;
    }
    switch (static_cast<AppCommand>(kind)) {
        case AppCommand::Foreground:
            GameSoundResumeAll();
            if (GameLayer != nullptr) {
                GameLayer->m_resumeCheck = true;
            }
            break;
        case AppCommand::Background:
            GameSoundPauseAll();
            break;
        case AppCommand::Close:
            End();
            break;
        case AppCommand::SoundSettings:
            ApplySoundSettings(ParseEvent(json));
            break;
    }
}

}  // namespace GAME_VARIANT
