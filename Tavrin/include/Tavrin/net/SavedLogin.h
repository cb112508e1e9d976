// What the saved game data remembers of earlier logins. Passwords are stored sealed.
#pragma once

#include <optional>
#include <string>

#include "Tavrin/net/LoginType.h"

namespace Tavrin::SavedLogin {

// The name under which the last login's type is saved; empty after a failure.
[[nodiscard]] std::string LastTypeName();
[[nodiscard]] std::optional<LoginType> LastType();
void SaveLastType(LoginType type);
void ClearLastType();

[[nodiscard]] std::string Account(LoginType type);
// Empty also when it cannot be unsealed.
[[nodiscard]] std::string Password(LoginType type);
// Only platform and mobile logins keep a password, and ASET logins keep nothing.
void SaveCredentials(LoginType type, const std::string& account, const std::string& password);
void SaveFacebookNickname(const std::string& nickname);

}  // namespace Tavrin::SavedLogin
