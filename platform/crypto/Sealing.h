// Secrets at rest, such as saved passwords: AES-256-GCM under a key that belongs to this installation. The key is made
// at the first sealing, as a file in the writable folder that only its owner may read. Safe on any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morva {

// Bytes from the system's randomness, never from the engine's generator, which can be seeded: for keys and secrets.
[[nodiscard]] std::string randomBytes(std::size_t size);

// Base64 text, different every time. `purpose`, such as the name under which it is stored, is needed to open it again.
// Empty when the key can be neither read nor made.
[[nodiscard]] std::optional<std::string> sealSecret(std::string_view secret, std::string_view purpose);

// Empty for a text that was altered, or sealed for another purpose or by another installation.
[[nodiscard]] std::optional<std::string> unsealSecret(std::string_view sealed, std::string_view purpose);

// The 32 bytes of an HMAC-SHA256 of `bytes`, under a key that the installation's key gives for `purpose` alone: the
// same for every program of this installation, and told by no other. Empty when the key can be neither read nor made.
[[nodiscard]] std::optional<std::string> installationMac(std::string_view bytes, std::string_view purpose);

// The steps of making the key at which a test may act as another program would.
enum class KeyStep {
    Looked,   // the key file has been looked at, before what was found is acted on
    Drafted,  // a new key is whole in its draft, before the draft is linked as the key
};
// For tests: runs at each step. Empty: none.
void setKeyStepHookForTests(std::function<void(KeyStep)> hook);

}  // namespace morva
