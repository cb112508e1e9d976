// The store of accounts as text: what each entry of accounts.json holds, read back as outside bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desktop/servers/platform/Account.h"

namespace desktop {

inline constexpr char kUnreadableMember[] = "unreadable";

// What a text of the store gives.
struct ReadAccounts {
    StoredAccounts stored;
    std::vector<std::string> problems;  // an error line each
};

// Throws std::runtime_error, naming the cause, when the text is no store of accounts. An entry that cannot be read, one
// with a number past a double's range among them, is kept by itself under "unreadable" as the text writes it, each
// number as written, with a line in `problems`, while the others load; a password that cannot be opened has a line
// too, and stays sealed as it was. `file` names the store in those lines.
[[nodiscard]] ReadAccounts ReadStore(std::string_view text, const std::string& file);

[[nodiscard]] std::string WriteStore(const StoredAccounts& stored);

// The password sealed as the store keeps it; empty when the installation key can be neither read nor made.
[[nodiscard]] std::optional<std::string> SealPassword(const std::string& name, const std::string& password);
// Where the installation key is, for the lines that name it.
[[nodiscard]] std::string KeyFile();

}  // namespace desktop
