#include "sdk/MiscellaneousTools.h"

#include <mutex>

#include "platform/java/Java.h"
#include "sdk/DeviceInfoUtil.h"

namespace orbeksdk31 {
namespace {

constexpr char kToolsClass[] = "com/halvo/orbek/AndroidTools";

std::mutex g_mutex;

template <typename Answer>
Answer Refresh(Answer& last, const char* method) {
    const std::optional<Answer> answer = java::TryCallStatic<Answer>(kDeviceInfoJavaClass, method);
    const std::lock_guard lock(g_mutex);
    last = answer.value_or(last);
    return last;
}

}  // namespace

std::string MiscellaneousTools::m_chinasim;
bool MiscellaneousTools::m_networkconnection = false;
std::string MiscellaneousTools::m_versionname;

void MiscellaneousTools::intentToSetting() {
    java::CallStatic(kToolsClass, "intentToSetting");
}

void MiscellaneousTools::intentToActivityByPackage(const std::string& package) {
    java::CallStatic(kToolsClass, "intentToActivityByPackage", package);
}

void MiscellaneousTools::downloadfromURL(const std::string& url, const std::string& text) {
    java::CallStatic(kToolsClass, "DownloadAPK", url, text);
}

void MiscellaneousTools::Toast(const std::string& text, int duration) {
    java::CallStatic(kToolsClass, "Toast", text, duration);
}

std::string MiscellaneousTools::detectChinaSim() {
    return Refresh(m_chinasim, "detectChinaSim");
}

bool MiscellaneousTools::getNetworkConnection() {
    return Refresh(m_networkconnection, "readNetworkConnection");
}

std::string MiscellaneousTools::readVersionName() {
    return Refresh(m_versionname, "readVersionName");
}

}  // namespace orbeksdk31
