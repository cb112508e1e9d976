// The bridge between one platform client and the scripts. Main thread only.
#pragma once

#include <map>
#include <string>

#include "Brel2/Command.h"
#include "platform/lua/Ref.h"

namespace Tavrin {

// From {m_type = number, m_content = text, such a table or nil}. Throws for any other shape and for what does not fit.
[[nodiscard]] Brel2::Command GetCommandFromLuaTable(const lua::Ref& table);
// The same with the content compressed, which must be a text.
[[nodiscard]] Brel2::Command GetCompactCommandFromLuaTable(const lua::Ref& table);

// Takes received commands apart for the scripts. By its type a command goes to an observer, or else to a sequence
// callback, or else to the general callback. A malformed one is delivered as far as it can be read.
class CommandDispatcher {
public:
    explicit CommandDispatcher(std::string name) : m_name(std::move(name)) {}

    void RegisterCallback(const lua::Ref& table) { m_callback = table; }
    void ClearCallback();
    void AddCallbackForLuaObserver(int id, const lua::Ref& table) { m_observers[id] = table; }
    void RemoveCallbackForLuaObserver(int id) { m_observers.erase(id); }
    void AddCallbackForLuaSequenceJsonCommand(int id, const lua::Ref& table) { m_sequences[id] = table; }
    void RemoveCallbackForLuaSequenceJsonCommand(int id) { m_sequences.erase(id); }

    void OnCommand(const Brel2::Command& command);

private:
    void HandleObserverCommand(const Brel2::Command& command);
    void HandleSequenceJsonCommand(const Brel2::Command& command);
    void HandleCommand(const Brel2::Command& command);

    std::string m_name;
    lua::Ref m_callback;
    std::map<int, lua::Ref> m_observers;
    std::map<int, lua::Ref> m_sequences;
};

// Adds the way out, through the owner's SendCommand.
template <typename Owner>
class CommandProcessor : public CommandDispatcher {
public:
    CommandProcessor(std::string name, Owner& owner) : CommandDispatcher(std::move(name)), m_owner(owner) {}

    void SendCommand(const lua::Ref& table) { m_owner.SendCommand(GetCommandFromLuaTable(table)); }
    void SendCompactCommand(const lua::Ref& table) { m_owner.SendCommand(GetCompactCommandFromLuaTable(table)); }

private:
    Owner& m_owner;
};

}  // namespace Tavrin
