#pragma once

#include <map>
#include <string>

namespace desktop {

// The stand-in servers get free ports, so their addresses cannot be packed. This gives them to this process's client,
// over whatever settings file it reads; never through the writable folder, which other hosts with servers of their own
// may share.
class ClientSettings {
public:
    // For every section that does not name the tag itself: packed settings may point at servers of their own.
    void Supply(const std::string& tag, const std::string& value) { m_supplied[tag] = value; }
    // Whatever the packed file says.
    void Override(const std::string& tag, const std::string& value) { m_overridden[tag] = value; }

    // To each section of the packed settings file of the edition that the Java side names (Tavrin::SetProcessSettings).
    // Throws std::runtime_error when that file cannot be read.
    void Give() const;

private:
    std::map<std::string, std::string> m_supplied;
    std::map<std::string, std::string> m_overridden;
};

}  // namespace desktop
