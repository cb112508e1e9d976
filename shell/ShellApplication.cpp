#include "shell/ShellApplication.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>
#include <string>

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CoreStrategy.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"
#include "prepatch/BasePatchMgr.h"
#include "shell/CrossSetting.h"
#include "shell/PlatformCompFactory.h"

namespace Pelmora {
namespace {

using Tavrin::Baal;

constexpr char kViewName[] = "Pelmora";
constexpr float kFrameSeconds = 1.0F / 60;
constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;
constexpr int kPrePatchEnabled = 1;
constexpr char kPrePatchShownEvent[] = "60000";
constexpr const char* kTraditionalChineseMarks[] = {"tw", "hant", "ht"};

constexpr char kArchiveKeySetting[] = "texture.archiveKey";

// Why the text is no archive key, or nothing; the key's words are never shown. Its four words of one to eight
// hexadecimal digits have blanks between them.
std::optional<std::string> ReadArchiveKey(const std::string& text, std::array<std::uint32_t, 4>& parts) {
    std::istringstream words(text);
    std::size_t count = 0;
    for (std::string word; words >> word; ++count) {
        if (count == parts.size()) {
            return "it has more than " + std::to_string(parts.size()) + " words";
        }
        const char* end = word.data() + word.size();
        if (const auto [stop, error] = std::from_chars(word.data(), end, parts.at(count), 16);
            error != std::errc() || stop != end || word.size() > 8) {
            return "its word " + std::to_string(count + 1) + " is not one to eight hexadecimal digits";
        }
    }
    if (count != parts.size()) {
        return "it has " + std::to_string(count) + " words, not " + std::to_string(parts.size());
    }
    return std::nullopt;
}

// None when the setting is absent. A malformed key is refused, for every encrypted picture would fail far from here.
std::array<std::uint32_t, 4> TextureArchiveKey() {
    const std::string text = morva::Settings::text(kArchiveKeySetting);
    std::array<std::uint32_t, 4> parts{};
    if (text.empty()) {
        return parts;
    }
    if (const auto fault = ReadArchiveKey(text, parts)) {
        morva::log("cannot use setting %s: %s; no key holds, and no encrypted picture can be read", kArchiveKeySetting,
                   fault->c_str());
        return {};
    }
    return parts;
}

bool IsPrePatchEnabled() {
    const auto settings = Tavrin::ReadLaunchSettings();
    return settings && json::IntOr(*settings, "PREPATCH_ENABLE", 0) == kPrePatchEnabled;
}

void StartFramework(bool packsLocaleAssets) {
    Baal::GetInstance()->Initailize(std::make_shared<PlatformCompFactory>());
    Baal::GetInstance()->SetPackLocaleAssetsFlag(packsLocaleAssets);
    Tavrin::GetComp<Tavrin::Environment>()->ReloadEnvironment();
}

void StartAfterPrePatch() {
    Tavrin::SendGameEvent(kPrePatchShownEvent, "0");
    morva::FileUtils* files = morva::FileUtils::getInstance();
    files->addSearchPath(files->getWritablePath(), true);
    const auto scene = Pembry::BasePatchMgr::create();
    scene->SetPatchFinishCB([] { StartFramework(false); });
    morva::Director::getInstance().runWithScene(scene);
}

}  // namespace

ShellApplication::~ShellApplication() {
    Baal::GetInstance()->Finalize();
}

void ShellApplication::initGLContextAttrs() {
    morva::View::setGLContextAttrs({.depthBits = kDepthBits, .stencilBits = kStencilBits});
}

bool ShellApplication::applicationDidFinishLaunching() {
    morva::Director& director = morva::Director::getInstance();
    if (!director.getView()) {
        director.setView(morva::View::create(kViewName));
    }
    morva::Image::setPvrImagesHavePremultipliedAlpha(true);
    director.setAnimationInterval(kFrameSeconds);
    Baal::Process22_9();
    morva::Image::setArchiveKey(TextureArchiveKey());
    Tavrin::DeviceUtility().CreateUserUUID();
    appNewPatchProcess();
    return true;
}

void ShellApplication::appNewPatchProcess() {
    morva::FileUtils::getInstance()->addSearchPath("");
    // Read first, so that no edition redirects this decision.
    const bool isPrePatchEnabled = IsPrePatchEnabled();
    loadingCrossSetting();
    if (isPrePatchEnabled) {
        StartAfterPrePatch();
    } else {
        StartFramework(true);
    }
}

void ShellApplication::applicationDidEnterBackground() {
    if (Baal::GetInstance()->IsInitialized()) {
        Baal::GetInstance()->GetCoreStrategy()->NotifyOnAppEnterBackground();
    }
    Application::applicationDidEnterBackground();
}

void ShellApplication::applicationWillEnterForeground() {
    if (Baal::GetInstance()->IsInitialized()) {
        Baal::GetInstance()->GetCoreStrategy()->NotifyOnAppEnterForeground();
    }
    Application::applicationWillEnterForeground();
}

morva::Language ShellApplication::getCurrentLanguage() const {
    const morva::Language language = Application::getCurrentLanguage();
    if (language != morva::Language::Chinese) {
        return language;
    }
    std::string locale = Tavrin::DeviceCross::GetDeviceLocale();
    std::ranges::transform(locale, locale.begin(), [](char letter) { return static_cast<char>(std::tolower(letter)); });
    const bool isTraditional = std::ranges::any_of(
        kTraditionalChineseMarks, [&](const char* mark) { return locale.find(mark) != std::string::npos; });
    return isTraditional ? morva::Language::TraditionalChinese : language;
}

}  // namespace Pelmora
