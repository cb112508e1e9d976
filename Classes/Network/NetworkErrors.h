// The codes under which the client itself shows or logs a fault. The servers have codes of their own.
#pragma once

namespace GAME_VARIANT {

inline constexpr int kErrorLoginFailed = -1;
inline constexpr int kErrorKickedOut = -101;
inline constexpr int kErrorNoTableConnection = -902;
inline constexpr int kErrorJoinRefused = -904;
inline constexpr int kErrorNoSocket = -906;
inline constexpr int kErrorSocketNotConnected = -908;
inline constexpr int kErrorNoServerAddress = -910;
// A reply of the login that names no table, no seat that exists, or that does not come in time.
inline constexpr int kErrorNoTable = -912;
inline constexpr int kErrorNoSuchSeat = -914;
inline constexpr int kErrorNoAnswer = -916;
// The server closed the table's socket while the login, or the start of play, waited for a reply.
inline constexpr int kErrorTableClosed = -918;
// Only logged, with the report as its text.
inline constexpr int kErrorFaultReport = 999;

}  // namespace GAME_VARIANT
