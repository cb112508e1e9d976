// What the pre-patch servers say.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pembry {

// Base addresses. Neither list is empty.
struct Sites {
    std::vector<std::string> download;
    std::vector<std::string> versionList;
    std::string checkVersion;
};

// The developers' sites, if the document names the account among theirs. Empty when one is missing or is no text.
[[nodiscard]] std::optional<Sites> ParseCdnSites(std::string_view text, const std::string& accountId);

// The archives of the base version list that this edition takes.
struct DownloadList {
    // Each as its code followed by its path, or the bare path of one that is withdrawn.
    std::vector<std::string> entries;
    // By path, those whose code is no archive's, as listed: the server's fault.
    std::map<std::string, std::string> faulty;
};
// Empty when the list is damaged.
[[nodiscard]] std::optional<DownloadList> ParseDownloadList(std::string_view text, const std::string& appName);

}  // namespace Pembry
