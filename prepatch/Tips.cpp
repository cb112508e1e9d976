#include "prepatch/Tips.h"

#include "Tavrin/lobby/LocaleMgr.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/UserDefault.h"

namespace Pembry {
namespace {

constexpr int kTipCount = 15;

const char* CodeOf(morva::Language language) {
    switch (language) {
        case morva::Language::Chinese:
            return "ch";
        case morva::Language::TraditionalChinese:
            return "tw";
        default:
            return "en";
    }
}

}  // namespace

void ReadTipString(morva::Language deviceLanguage) {
    morva::UserDefault& saved = *morva::UserDefault::getInstance();
    if (saved.getStringForKey(Tavrin::kLanguageSettingKey).empty()) {
        saved.setStringForKey(Tavrin::kLanguageSettingKey, CodeOf(deviceLanguage));
    }
}

void ChangeTip(morva::ui::Text& tipText, const std::map<std::string, std::string>& tipStrings) {
    const int number = std::uniform_int_distribution(1, kTipCount)(morva::randomEngine());
    const auto tip = tipStrings.find(morva::formatText("LOADING_TIP_%d", number));
    tipText.setVisible(tip != tipStrings.end());
    if (tip != tipStrings.end()) {
        tipText.setString(tip->second);
    }
}

}  // namespace Pembry
