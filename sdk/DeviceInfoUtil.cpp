#include "sdk/DeviceInfoUtil.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/crypto/Digest.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Random.h"
#include "platform/engine/UserDefault.h"
#include "platform/java/Java.h"
#include "sdk/Callback.h"
#include "sdk/OrbekClient.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

constexpr std::size_t kAddressSize = 6;
// Many devices report this same address.
constexpr char kPlaceholderAddress[] = "0012d8000001";

// By the number of the engine's language.
constexpr std::array kLanguageNames{"ENGLISH",    "CHINESE", "",          "FRENCH", "ITALIAN",  "GERMAN",
                                    "SPANISH",    "DUTCH",   "RUSSIAN",   "KOREAN", "JAPANESE", "HUNGARIAN",
                                    "PORTUGUESE", "ARABIC",  "NORWEGIAN", "POLISH"};

struct Facts {
    std::string m_sAppPath;
    std::string m_sdeviceUniqueIdentifier;
    std::string m_sMacAddr;
    std::string m_IMEI;
    std::string m_IMSI;
    std::string m_networkType;
};

// Recursive, because the Java side may report the network while it is being asked for something.
std::recursive_mutex g_mutex;
Facts g_facts;
const OrbekClient* g_listeningClient = nullptr;
NetworkStateCallback g_listener;

template <typename Source>
std::string Remembered(std::string& fact, Source source) {
    const std::lock_guard lock(g_mutex);
    if (fact.empty()) {
        fact = source();
    }
    return fact;
}

std::string AskJava(const char* method) {
    return java::CallStatic<std::string>(kDeviceInfoJavaClass, method);
}

// From a generator of its own, because the engine's belongs to the main thread.
std::string RandomIdentifier() {
    std::mt19937 generator(morva::fixedRandomSeed().value_or(std::random_device()()));
    std::uniform_int_distribution<int> anyByte(0, UINT8_MAX);
    std::string address(kAddressSize, '\xff');
    std::generate(address.begin() + 1, address.end(), [&] { return static_cast<char>(anyByte(generator)); });
    return morva::toHex(address);
}

}  // namespace

std::string DeviceInfoUtil::getAppPath() {
    return Remembered(g_facts.m_sAppPath,
                      [] { return std::filesystem::path(morva::UserDefault::getFilePath()).parent_path().string(); });
}

std::string DeviceInfoUtil::deviceUniqueIdentifier() {
    return Remembered(g_facts.m_sdeviceUniqueIdentifier, [] { return identifierFromFile("/dev/mac"); });
}

std::string DeviceInfoUtil::GetIMEI() {
    return Remembered(g_facts.m_IMEI, [] { return AskJava("getIMEI"); });
}

std::string DeviceInfoUtil::GetIMSI() {
    return Remembered(g_facts.m_IMSI, [] { return AskJava("getIMSI"); });
}

std::string DeviceInfoUtil::getMacAddr() {
    return Remembered(g_facts.m_sMacAddr, [] { return AskJava("getWLANMACAddress"); });
}

std::string DeviceInfoUtil::getNetworkType_Rough() {
    const std::lock_guard lock(g_mutex);
    if (g_facts.m_networkType.empty() || g_facts.m_networkType == "NoNetwork") {
        g_facts.m_networkType = getNetworkType();
    }
    return g_facts.m_networkType;
}

std::string DeviceInfoUtil::identifierFromFile(const std::string& path) {
    std::string address(kAddressSize, '\0');
    std::ifstream(path, std::ios::binary).read(address.data(), kAddressSize);
    std::string identifier = morva::toHex(address);
    if (identifier != kPlaceholderAddress) {
        return identifier;
    }
    const std::string account = OrbekStorage::userDefaultLoad("from_id");
    return account.empty() || account == "No Data" ? RandomIdentifier() : account;
}

std::string DeviceInfoUtil::getNetworkType() {
    return AskJava("getNetWorkType");
}

std::string DeviceInfoUtil::getBuild(const std::string& name) {
    return java::CallStatic<std::string>(kDeviceInfoJavaClass, "getBuild", name);
}

std::string DeviceInfoUtil::GetSysType() {
    return "Android";
}

std::string DeviceInfoUtil::GetResolution() {
    const std::shared_ptr<morva::View> view = morva::Director::getInstance().getView();
    if (!view) {
        return "Unknown";
    }
    const morva::Size size = view->getFrameSize();
    const auto [smaller, larger] = std::minmax({static_cast<int>(size.width), static_cast<int>(size.height)});
    return std::to_string(smaller) + "x" + std::to_string(larger);
}

std::string DeviceInfoUtil::getLang() {
    const morva::Application* application = morva::Application::getInstance();
    const auto code = application ? static_cast<std::size_t>(application->getCurrentLanguage()) : kLanguageNames.size();
    return code < kLanguageNames.size() ? kLanguageNames[code] : "";
}

void DeviceInfoUtil::registerNetworkListener(OrbekClient& client, bool listen) {
    {
        const std::lock_guard lock(g_mutex);
        g_listeningClient = &client;
        g_listener = client.networkListener();
    }
    const java::Object instance = java::CallStaticForObject(kDeviceInfoJavaClass, "instance", "java/lang/Object");
    java::Call(instance, kDeviceInfoJavaClass, "registerNetworkListener", listen);
}

void DeviceInfoUtil::unregisterNetworkListener(const OrbekClient& client) {
    const std::lock_guard lock(g_mutex);
    if (g_listeningClient == &client) {
        g_listeningClient = nullptr;
        g_listener = nullptr;
    }
}

void DeviceInfoUtil::networkStateListener(bool available) {
    CallIfSet(CopyUnder(g_mutex, g_listener), available);
}

}  // namespace orbeksdk31
