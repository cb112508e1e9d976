/*
 * Compares dotted version numbers, decides from them whether an update is needed, and remembers
 * the installed version to notice that it has risen. Both decisions rest on versionCompare(),
 * whose result depends on the order of its arguments.
 */
#include "sdk/VersionUpdate.h"

#include <cstdlib>
#include <optional>
#include <sstream>

#include "sdk/MiscellaneousTools.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

constexpr char kVersionKey[] = "VersionState";
constexpr long long kMissingComponent = -1;

// An empty component counts as 0, and a trailing dot adds none.
std::optional<long long> NextComponent(std::istream& version) {
    constexpr int kDecimal = 10;
    std::string component;
    if (!std::getline(version, component, '.')) {
        return std::nullopt;
    }
    return std::strtoll(component.c_str(), nullptr, kDecimal);
}

bool IsOlder(const std::string& version, const std::string& other) {
    return VersionUpdate::versionCompare(version, other) < 0;
}

}  // namespace

int VersionUpdate::versionCompare(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    while (const std::optional<long long> theirs = NextComponent(right)) {
        // The length of `b` decides: "1.2" against "1.2.0" gives -1, since a missing component
        // ranks below 0, but "1.2.0" against "1.2" gives 0. Numbers are compared, so "1.10" is
        // above "1.9".
        const long long ours = NextComponent(left).value_or(kMissingComponent);
        if (ours != *theirs) {
            return ours > *theirs ? 1 : -1;
        }
    }
    return 0;
}

VersionUpdate::Verdict VersionUpdate::updatelogic(const std::string& latest, const std::string& minimum, bool force,
                                                  bool offer) const {
    if (!IsOlder(m_currentVersion, latest)) {
        return Verdict::None;
    }
    if (force || IsOlder(m_currentVersion, minimum)) {
        return Verdict::Required;
    }
    return offer ? Verdict::Offered : Verdict::None;
}

void VersionUpdate::storeVersionState(const std::string& version) {
    OrbekStorage::save(kVersionKey, version);
}

bool VersionUpdate::isTriggeredVersionUpdate() {
    const std::string installed = MiscellaneousTools::readVersionName();
    const std::string stored = OrbekStorage::load(kVersionKey);
    const bool updated = !stored.empty() && IsOlder(stored, installed);
    // The first run only stores the version and answers false. After a downgrade from 1.3 to 1.2
    // the stored 1.3 stays, so returning to 1.3 is no update.
    if (stored.empty() || updated) {
        storeVersionState(installed);
    }
    return updated;
}

}  // namespace orbeksdk31
