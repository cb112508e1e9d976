#pragma once

#include <map>
#include <string>

namespace desktop {

// The stand-in servers get free ports, so their addresses cannot be packed. This writes them, with the packed settings
// file's values, to the writable copy of that file, which the client prefers.
class SettingsFile {
public:
    // For every section that does not name the tag itself: packed settings may point at servers of their own.
    void Supply(const std::string& tag, const std::string& value) { m_supplied[tag] = value; }
    // Whatever the packed file says.
    void Override(const std::string& tag, const std::string& value) { m_overridden[tag] = value; }

    // The file of the edition that the Java side names. Throws std::runtime_error when it cannot be written.
    void Write() const;

private:
    std::map<std::string, std::string> m_supplied;
    std::map<std::string, std::string> m_overridden;
};

}  // namespace desktop
