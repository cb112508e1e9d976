// Times, code tables and single values. The documents are in analytics/EventDocuments.cpp.
#include "sdk/BackendLogFormat.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/engine/Clock.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/OrbekCypto.h"
#include "sdk/OrbekFile.h"
#include "sdk/SdkSettings.h"

namespace orbeksdk31 {
namespace {

constexpr int kHour = 3600;
constexpr int kDay = 24 * kHour;

struct IntervalClass {
    const char* name;
    int longestSeconds;
};

// By code. The back end's "30 days" are four weeks.
constexpr auto kIntervalClasses = std::to_array<IntervalClass>({
    {"Unknown", 0},
    {"iLessThen60Mins", kHour},
    {"i1To2Hours", 2 * kHour},
    {"i2To3Hours", 3 * kHour},
    {"i3To4Hours", 4 * kHour},
    {"i4To5Hours", 5 * kHour},
    {"i5To8Hours", 8 * kHour},
    {"i8To12Hours", 12 * kHour},
    {"i12To24Hours", kDay},
    {"i1To2Days", 2 * kDay},
    {"i2To3Days", 3 * kDay},
    {"i3To7Days", 7 * kDay},
    {"i7To14Days", 14 * kDay},
    {"i14To30Days", 28 * kDay},
    {"iMoreThan30Days", INT_MAX},
});

std::mutex g_distributorMutex;

int CodeOf(const CodeTable& table, const std::string& text) {
    const auto found = table.find(text);
    return found == table.end() ? 0 : found->second;
}

}  // namespace

const CodeTable BackendLogFormat::genderMap = genderMapping();
const CodeTable BackendLogFormat::SysTypeMap = sysTypeMapping();
const CodeTable BackendLogFormat::NetworkMap = networkMapping();
const CodeTable BackendLogFormat::IntervalsMap = intervalsMapping();
CodeTable BackendLogFormat::distributorMap;

CodeTable genderMapping() {
    return {{"Unknown", 0}, {"Female", 1}, {"Male", 2}};
}

CodeTable sysTypeMapping() {
    return {{"Unknown", 0}, {"Android", 1}, {"iOS", 2}, {"Facebook", 3}, {"PlayStation", 4}};
}

CodeTable networkMapping() {
    return {{"Unknown", 0}, {"LAN", 1}, {"WIFI", 2}, {"2G", 3}, {"3G", 4}, {"4G", 5}, {"NoNetwork", kNoNetworkCode}};
}

CodeTable intervalsMapping() {
    CodeTable table;
    for (int code = 0; const IntervalClass& interval : kIntervalClasses) {
        table[interval.name] = code++;
    }
    return table;
}

CodeTable distributorMapping() {
    CodeTable table{{"Unknown", 0}};
    const std::string cipher = OrbekFile::readSetting("distributorlist");
    if (const auto file = json::Parse(OrbekCypto::xxteaDecode(cipher, morva::Settings::text(kSdkKeySetting)))) {
        for (const json::Value& distributor : json::Elements(json::Member(*file, "distributorList"))) {
            if (const json::Value& name = json::Member(distributor, "Code"); name.IsString()) {
                table[json::TextOr(name, "")] = json::IntOr(distributor, "Key", 0);
            }
        }
    }
    return table;
}

std::int64_t BackendLogFormat::getDateTime() {
    constexpr std::chrono::hours kZoneOffset{8};
    return std::chrono::floor<std::chrono::microseconds>(morva::Clock::wall().time_since_epoch() + kZoneOffset).count();
}

int BackendLogFormat::getDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, sizeof "yyyymmdd"> digits{};
    return std::strftime(digits.data(), digits.size(), "%Y%m%d", &local) > 0 ? std::atoi(digits.data()) : 0;
}

int BackendLogFormat::parseUserID(const std::string& text) {
    const long long id = std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT_MIN, INT_MAX);
    return id == 0 ? kUnknownUserId : static_cast<int>(id);
}

int BackendLogFormat::parseBrithdate(int date) {
    constexpr int kUnknownBirthdate = 1900'01'01;
    constexpr int kSmallestDate = 1000'00'00;
    constexpr int kLargestDate = 9999'99'99;
    const long long magnitude = std::llabs(date);
    return magnitude >= kSmallestDate && magnitude <= kLargestDate ? date : kUnknownBirthdate;
}

std::string BackendLogFormat::getIMEI(const std::string& fallback) {
    constexpr std::size_t kGroupDigits = 2;
    constexpr std::size_t kLastGroupStart = 15;
    std::string imei = DeviceInfoUtil::GetIMEI();
    if (!imei.empty()) {
        return imei;
    }
    const std::string address = DeviceInfoUtil::getMacAddr();
    if (address.size() < kLastGroupStart) {
        return fallback + "0000000";
    }
    for (std::size_t start = 0; start <= kLastGroupStart; start += kGroupDigits + 1) {
        imei += address.substr(start, kGroupDigits);
    }
    return imei + "000";
}

std::string BackendLogFormat::getSysVer() {
    return DeviceInfoUtil::getBuild("VERSION.RELEASE");
}

std::string BackendLogFormat::getResolution() {
    return DeviceInfoUtil::GetResolution();
}

int BackendLogFormat::getSysTypeCode() {
    return CodeOf(SysTypeMap, DeviceInfoUtil::GetSysType());
}

int BackendLogFormat::getDistributorCode(const std::string& name) {
    const std::lock_guard lock(g_distributorMutex);
    // The file is tried until it has given something besides "Unknown".
    if (distributorMap.size() <= 1) {
        distributorMap = distributorMapping();
    }
    return CodeOf(distributorMap, name);
}

int BackendLogFormat::getNetworkCode() {
    return CodeOf(NetworkMap, DeviceInfoUtil::getNetworkType_Rough());
}

int BackendLogFormat::getGenderCode(const std::string& gender) {
    return CodeOf(genderMap, gender);
}

int BackendLogFormat::getIntervalsCode(int seconds) {
    return CodeOf(IntervalsMap,
                  std::ranges::lower_bound(kIntervalClasses, seconds, {}, &IntervalClass::longestSeconds)->name);
}

}  // namespace orbeksdk31
