#pragma once

#include <string>
#include <utility>

namespace orbeksdk31 {

// Compares dotted versions, and tells whether the app needs an update or has just had one.
class VersionUpdate {
public:
    enum class Verdict { None = 0, Required = 1, Offered = 2 };

    explicit VersionUpdate(std::string currentVersion) : m_currentVersion(std::move(currentVersion)) {}

    // 1 when `a` is newer, -1 when it is older, else 0. Only as many components count as `b` has, and one that `a`
    // lacks is below 0.
    [[nodiscard]] static int versionCompare(const std::string& a, const std::string& b);
    // What an app older than `latest` is to do: it must update when `force` is set or it is also older than `minimum`.
    [[nodiscard]] Verdict updatelogic(const std::string& latest, const std::string& minimum, bool force,
                                      bool offer) const;

    static void storeVersionState(const std::string& version);
    // True once after each update of the app. Needs the storage to be initialised.
    [[nodiscard]] static bool isTriggeredVersionUpdate();

private:
    std::string m_currentVersion;
};

}  // namespace orbeksdk31
