// What the pre-patch servers say.
#pragma once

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

// The archives of the base version list that this edition takes, each as its code followed by its path. Empty when
// the list is damaged.
[[nodiscard]] std::optional<std::vector<std::string>> ParseDownloadList(std::string_view text,
                                                                        const std::string& appName);

}  // namespace Pembry
