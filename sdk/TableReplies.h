// Reads the replies of the seating protocol. Nothing here asserts on a wrong type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace orbeksdk31 {

// The code of a request that failed before a server could judge it.
inline constexpr int kTableRequestFailed = -1;

struct ConnectInfo {
    int code = 0;
    std::string host;
    int port = 0;
    bool secure = false;
};

// One row of a table list.
struct TableInfo {
    std::string host;
    std::string tableId;
    int port = 0;
    int number = 0;
};

struct TableList {
    int code = 0;
    std::vector<TableInfo> tables;
};

struct TableResult {
    int code = kTableRequestFailed;
    std::string text;
};

// The words of an address, between ':', '/' and white space.
[[nodiscard]] std::vector<std::string> tokens(std::string_view address);

// These read the "cmd_data" of an HTTP reply. Only a secure client takes the secure address.
[[nodiscard]] ConnectInfo ReadConnectInfo(const json::Value& cmdData, bool secureClient);
[[nodiscard]] ConnectInfo ReadConnectInfoByTable(const json::Value& cmdData, bool secureClient);
[[nodiscard]] TableList ReadTableList(const json::Value& cmdData);

// These read the whole text of a socket reply.
[[nodiscard]] bool IsAuthAccepted(const std::string& reply);
[[nodiscard]] TableResult ReadAnyReply(const std::string& reply);
[[nodiscard]] TableResult ReadNewReply(const std::string& reply);
[[nodiscard]] TableResult ReadJoinReply(const std::string& reply);

}  // namespace orbeksdk31
