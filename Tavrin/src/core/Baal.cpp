#include "Tavrin/core/Baal.h"

#include "Tavrin/bridge/VibrateCross.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/core/CoreStrategy.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/LuaModules.h"
#include "Tavrin/core/ModuleMgr.h"
#include "Tavrin/core/Processor.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Application.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/HttpClient.h"

namespace Tavrin {
namespace {

constexpr std::chrono::seconds kConnectTimeout{5};
constexpr char kScriptSign[] = "HalvoDigitalAmusementCo";

// Above every component that has per-frame work, so the managers run after those.
constexpr int kCompMgrProcessorId = 100;
constexpr int kModuleMgrProcessorId = 101;
constexpr int kStrategyProcessorId = 102;

// The other components are started per scene.
constexpr int kLaunchComponents[] = {
    CompId::TaskQueue,      CompId::ResourceManager,   CompId::FileManager, CompId::Environment,
    CompId::LocaleMgr,      CompId::DeviceUtility,     CompId::SoundMgr,    CompId::Counter,
    CompId::NetComp,        CompId::PatchMgr,          CompId::SqliteComp,  CompId::WebComp,
    CompId::GlobalFuncComp, CompId::LuaBridgeRegister,
};

}  // namespace

void Baal::Initailize(std::shared_ptr<CompFactory> factory) {
    morva::HttpClient::getInstance()->setTimeoutForConnect(kConnectTimeout);
    lua::Engine::Get().SetScriptKey(morva::Settings::text("lua.scriptKey"), kScriptSign);
    lua_module_register();
    RegisterLua();

    const auto processor = std::make_shared<Processor>();
    const auto components = std::make_shared<CompMgr>();
    const auto modules = std::make_shared<ModuleMgr>();
    const auto strategy = std::make_shared<CoreStrategy>(components, modules);
    SetManagers({processor, components, modules, strategy});
    components->SetCompFactory(std::move(factory));

    Processor::RegisterLua();
    CompMgr::RegisterLua();
    ModuleMgr::RegisterLua();
    CoreStrategy::RegisterLua();

    for (const int id : kLaunchComponents) {
        components->AddComp(id);
    }
    processor->AddProcessor(kStrategyProcessorId, strategy);
    processor->AddProcessor(kCompMgrProcessorId, components);
    processor->AddProcessor(kModuleMgrProcessorId, modules);
    processor->Start();
    m_isInitialized = true;
}

void Baal::Finalize() {
    if (const auto processor = GetProcessor()) {
        processor->Stop();
        processor->Clear();
    }
    SetManagers({});
    morva::HttpClient::destroyInstance();
    m_isInitialized = false;
}

Baal::Managers Baal::GetManagers() const {
    const std::lock_guard lock(m_mutex);
    return m_managers;
}

// The former ones end after the lock is released, because a component's destructor may ask for them.
void Baal::SetManagers(Managers managers) {
    const std::lock_guard lock(m_mutex);
    std::swap(m_managers, managers);
}

std::string Baal::GetMD5(const std::string& path, bool withoutLineFeeds) const {
    std::string text = morva::FileUtils::getInstance()->getStringFromFile(path, morva::scriptReadBound());
    if (withoutLineFeeds) {
        std::erase(text, '\n');
    }
    return morva::md5Hex(text);
}

void Baal::Vibrate(int milliseconds) const {
    VibrateCross::vibrate(milliseconds);
}

void Baal::setTurnRotation(int sceneId) const {
    if (const auto device = GetComp<DeviceUtility>()) {
        device->setTurnRotation(sceneId);
    }
}

void Baal::UpdateApplication() {
    const auto device = GetComp<DeviceUtility>();
    if (!device) {
        return;
    }
    const std::string page = GetSettingTag(device->IsiOS() ? SettingXML::TAG_APP_IOS : SettingXML::TAG_APP_ANDROID);
    if (!page.empty()) {
        morva::Application::openURL(page);
    }
}

}  // namespace Tavrin
