// Writes and reads a message by walking the tuple of references that its Fields gives.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "Brel2/Command.h"
#include "Brel2/Legacy/Frame.h"
#include "Brel2/Types/GameTypes.h"
#include "Brel2/Types/UserTypes.h"

namespace Brel2::Protocol {

inline auto Fields(UserProfile& user) {
    return std::tie(user.accountId, user.nickname);
}

inline auto Fields(UserStatusForClient& status) {
    return std::tie(status.verified, status.bonusPoints, status.depositTimes, status.depositRepayPoints,
                    status.monthlyFeed, status.monthlyFeedExpires, status.vipLevel, status.isMute, status.muteDeadline);
}

inline auto Fields(Currency& currency) {
    return std::tie(currency.type, currency.name, currency.code, currency.balance);
}

inline auto Fields(ThemeInfo& theme) {
    return std::tie(theme.name, theme.title, theme.description, theme.maxPlayers, theme.numPlayers, theme.maxRooms,
                    theme.numPlayingRooms, theme.gameServerType, theme.customStatus, theme.gameName);
}

inline auto Fields(ReleaseVersion& version) {
    return std::tie(version.country, version.phase, version.number);
}

inline auto Fields(ExchangeReply& reply) {
    return std::tie(reply.result, reply.appDefinedReason, reply.source, reply.target, reply.sourceAmount,
                    reply.targetAmount, reply.themeId);
}

template <typename Message>
auto Fields(Message& message) -> decltype(message.Fields()) {
    return message.Fields();
}

template <typename T>
void Write(Kelmar::MemoryWriter& writer, T& value) {
    if constexpr (requires { Fields(value); }) {
        std::apply([&](auto&... fields) { (Write(writer, fields), ...); }, Fields(value));
    } else if constexpr (requires { value.emplace_back(); }) {
        writer.WriteUint16(static_cast<std::uint16_t>(value.size()));
        for (auto& element : value) {
            Write(writer, element);
        }
    } else if constexpr (std::is_same_v<T, Kelmar::SharedBuffer>) {
        writer.WriteString(value.View());
    } else {
        Detail::WriteValue(writer, value);
    }
}

template <typename T>
void Read(Kelmar::MemoryReader& reader, T& value) {
    if constexpr (requires { Fields(value); }) {
        std::apply([&](auto&... fields) { (Read(reader, fields), ...); }, Fields(value));
    } else if constexpr (requires { value.emplace_back(); }) {
        // Grown as it is read, so that a false count claims no memory.
        for (std::uint16_t left = reader.ReadUint16(); left > 0; --left) {
            Read(reader, value.emplace_back());
        }
    } else {
        Detail::ReadValue(reader, value);
    }
}

// A message as a data frame carries it.
struct Packet {
    std::uint8_t type = 0;
    std::string content;
};

// Throws Kelmar::Exception when it does not fit a frame.
template <typename Message>
[[nodiscard]] Packet Encode(Message message) {
    std::array<std::uint8_t, BrelLegacy::Frame::kMaxContentLength> bytes;
    Kelmar::MemoryWriter writer(bytes);
    Write(writer, message);
    return {Message::kType, std::string(reinterpret_cast<const char*>(bytes.data()), writer.GetPosition())};
}

// Throws Kelmar::Exception when the content ends early. Bytes behind the last field are ignored.
template <typename Message>
[[nodiscard]] Message Decode(std::string_view content) {
    Kelmar::MemoryReader reader(content);
    Message message;
    Read(reader, message);
    return message;
}

// Decodes the content as the one of Messages that has this type, if any, and hands it to `handle`.
template <typename... Messages>
void Dispatch(std::uint8_t type, std::string_view content, auto&& handle) {
    ((type == Messages::kType ? handle(Decode<Messages>(content)) : void()), ...);
}

}  // namespace Brel2::Protocol
