/*
 * Holds the numeric settings as a fixed set of section and key pairs, filled with defaults at
 * construction, which GetUint reads and Set overwrites. Both take the mutex and then go through
 * CheckExists, so a misspelt name throws and adds no row.
 */
#include "Brel2/ConfigManager.h"

#include "Brelvan2/Common/Misuse.h"

namespace Brel2 {

// A setting has to be listed here before it can be read or set. The flags are stored as numbers, 0
// for false.
ConfigManager::ConfigManager()
    : m_values{
          {{"BaseTransceiver", "DisabledFlowControl"}, false},
          {{"BaseTransceiver", "ConnectTimeout"}, 10'000},
          {{"BaseTransceiver", "NumSocketBuffers"}, 30},
          {{"BaseTransceiver", "NumReceivePackets"}, 1},
          {{"BrelLoginTransceiver", "NumSocketBuffers"}, 2},
          {{"BrelLoginTransceiver", "ConnectTimeout"}, 10'000},
          {{"LoginTransceiver", "BaseId"}, 0xFFFFFFFF},
          {{"LoginTransceiver", "NumSocketBuffers"}, 2},
          {{"LoginTransceiver", "ConnectTimeout"}, 10'000},
          {{"UserClient", "SocketPollingInterval"}, 20},
          {{"UserClient", "DisableKeepAlive"}, false},
          {{"UserClient", "QuietDisconnectTrace"}, false},
          {{"UserClientManager", "EnableGameClientCmdFileLog"}, false},
      } {}

std::uint32_t ConfigManager::GetUint(const std::string& section, const std::string& key) const {
    const std::lock_guard lock(m_mutex);
    CheckExists({section, key});
    return m_values.at({section, key});
}

void ConfigManager::Set(const std::string& section, const std::string& key, std::uint32_t value) {
    const std::lock_guard lock(m_mutex);
    CheckExists({section, key});
    // The test looks at the key alone, so it holds in whichever section has it.
    if (key == "NumReceivePackets" && value == 0) {
        ThrowMisuse("Set", "Config value NumReceivePackets can't be 0", Kelmar::Exception::kInvalidArgument);
    }
    m_values[{section, key}] = value;
}

// The caller must already hold m_mutex, since this reads m_values without locking.
void ConfigManager::CheckExists(const Name& name) const {
    if (!m_values.contains(name)) {
        ThrowMisuse("ConfigManager", Kelmar::Sprintf("%s has no value %s", name.first, name.second),
                    Kelmar::Exception::kInvalidArgument);
    }
}

}  // namespace Brel2
