#pragma once

#include <string>

namespace orbeksdk31 {

// Small services of the Java side. Any thread.
class MiscellaneousTools {
public:
    MiscellaneousTools() = delete;

    static void intentToSetting();
    static void intentToActivityByPackage(const std::string& package);
    static void downloadfromURL(const std::string& url, const std::string& text);
    static void Toast(const std::string& text, int duration);

    // When the Java method is missing, these repeat their last answer.
    [[nodiscard]] static std::string detectChinaSim();
    [[nodiscard]] static bool getNetworkConnection();
    [[nodiscard]] static std::string readVersionName();

private:
    static std::string m_chinasim;
    static bool m_networkconnection;
    static std::string m_versionname;
};

}  // namespace orbeksdk31
