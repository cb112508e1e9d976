#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Kelmar/Singleton.h"

namespace Brel2 {

// The library's tuning values, by section and key. An unknown pair throws Kelmar::Exception. Safe on any thread.
class ConfigManager : public Kelmar::Singleton<ConfigManager, 100> {
public:
    ConfigManager();

    [[nodiscard]] std::uint32_t GetUint(const std::string& section, const std::string& key) const;
    [[nodiscard]] bool GetBool(const std::string& section, const std::string& key) const {
        return GetUint(section, key) != 0;
    }
    // Holds for connections made afterwards.
    void Set(const std::string& section, const std::string& key, std::uint32_t value);

private:
    using Name = std::pair<std::string, std::string>;

    void CheckExists(const Name& name) const;

    mutable std::mutex m_mutex;
    std::map<Name, std::uint32_t> m_values;
};

}  // namespace Brel2
