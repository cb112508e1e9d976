#include "Tavrin/net/CommandProcessor.h"

#include "Brel2/SequenceCommand.h"
#include "Kelmar/Exception.h"
#include "Tavrin/net/DataCompressor.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

constexpr char kOnCommand[] = "OnCommand";
constexpr char kEmptyDocument[] = "{}";

// Each level takes a type and a length, so no deeper nesting could fit. It stops a table that contains itself.
constexpr std::size_t kMaxNesting = Brel2::Command::kCapacity / 3;

Brel2::Command BuildCommand(const lua::Ref& table, std::size_t nesting) {
    const auto type = table["m_type"].As<std::uint8_t>();
    const lua::Ref content = table["m_content"];
    if (content.IsNil()) {
        return Brel2::Command(type);
    }
    if (content.IsString()) {
        return {type, content.As<std::string>()};
    }
    if (content.IsTable() && nesting < kMaxNesting) {
        return {type, BuildCommand(content, nesting + 1)};
    }
    throw Kelmar::Exception("GetCommandFromLuaTable", content.IsTable() ? Kelmar::Exception::kInvalidArgument
                                                                        : Kelmar::Exception::kNotImplemented);
}

}  // namespace

Brel2::Command GetCommandFromLuaTable(const lua::Ref& table) {
    return BuildCommand(table, 0);
}

Brel2::Command GetCompactCommandFromLuaTable(const lua::Ref& table) {
    if (table["m_content"].IsTable()) {
        throw Kelmar::Exception("SendCompactCommand", Kelmar::Exception::kNotImplemented);
    }
    const Brel2::Command plain = GetCommandFromLuaTable(table);
    return {plain.GetType(), DataCompressor::Compress(plain.ReadContent<std::string>())};
}

void CommandDispatcher::ClearCallback() {
    m_callback = {};
    m_observers.clear();
    m_sequences.clear();
}

void CommandDispatcher::OnCommand(const Brel2::Command& command) {
    try {
        if (m_observers.contains(command.GetType())) {
            HandleObserverCommand(command);
        } else if (m_sequences.contains(command.GetType())) {
            HandleSequenceJsonCommand(command);
        } else {
            HandleCommand(command);
        }
    } catch (const Kelmar::Exception& error) {
        morva::log("cannot deliver command %d to %s: %s", command.GetType(), m_name.c_str(), error.what());
    }
}

// The handlers call copies of the tables, because a callback may replace or remove its own.

void CommandDispatcher::HandleObserverCommand(const Brel2::Command& command) {
    const auto nested = command.ReadContent<Brel2::Command>();
    do {
        const std::string text = nested.HasUnreadContent() ? nested.ReadContent<std::string>() : "";
        lua::Ref(m_observers.at(command.GetType())).CallMethod(kOnCommand, nested.GetType(), text);
    } while (nested.HasUnreadContent() && m_observers.contains(command.GetType()));
}

void CommandDispatcher::HandleSequenceJsonCommand(const Brel2::Command& command) {
    const auto header = command.ReadContent<Brel2::SequenceJsonCommandHeader>();
    const lua::Ref table = m_sequences.at(command.GetType());
    table.CallMethod("HandleHeader", static_cast<std::int32_t>(header.headerValue));
    for (int item = 0; item < header.itemCount; ++item) {
        table.CallMethod("HandleItem", command.ReadContent<std::string>());
    }
    if (header.isLast) {
        table.CallMethod("HandleEnd", command.HasUnreadContent() ? command.ReadContent<std::string>() : "");
    }
}

void CommandDispatcher::HandleCommand(const Brel2::Command& command) {
    if (m_callback.IsNil()) {
        return;
    }
    const std::string document =
        command.HasUnreadContent() ? DataCompressor::Decompress(command.ReadContent<std::string>()) : kEmptyDocument;
    lua::Ref(m_callback).CallMethod(kOnCommand, command.GetType(), document);
}

}  // namespace Tavrin
