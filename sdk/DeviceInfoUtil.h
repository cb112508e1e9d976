#pragma once

#include <string>

namespace orbeksdk31 {

class OrbekClient;

inline constexpr char kDeviceInfoJavaClass[] = "com/halvo/orbek/DeviceInfoUtil";

// Facts of the device, most of them from the Java side, where a missing method gives the empty text. Any thread.
class DeviceInfoUtil {
public:
    DeviceInfoUtil() = delete;

    // These are worked out until they are known, and then kept for the life of the process.
    // The folder of the user defaults, without a closing "/".
    [[nodiscard]] static std::string getAppPath();
    // Never empty.
    [[nodiscard]] static std::string deviceUniqueIdentifier();
    [[nodiscard]] static std::string GetIMEI();
    [[nodiscard]] static std::string GetIMSI();
    [[nodiscard]] static std::string getMacAddr();
    // The first network type other than "NoNetwork".
    [[nodiscard]] static std::string getNetworkType_Rough();

    // The identifier of a device whose address is the first six bytes of this file; missing bytes are zero.
    [[nodiscard]] static std::string identifierFromFile(const std::string& path);
    [[nodiscard]] static std::string getNetworkType();
    [[nodiscard]] static std::string getBuild(const std::string& name);
    [[nodiscard]] static std::string GetSysType();
    // "720x1280", whatever the orientation.
    [[nodiscard]] static std::string GetResolution();
    [[nodiscard]] static std::string getLang();

    // Only the client that registered last hears the news.
    static void registerNetworkListener(OrbekClient& client, bool listen);
    static void unregisterNetworkListener(const OrbekClient& client);
    // The Java side's news.
    static void networkStateListener(bool available);
};

}  // namespace orbeksdk31
