/*
 * Turns server replies into plain structs, with a code of 0 for success. The HTTP readers take a
 * parsed value and share ReadAddresses() or the row loop; the socket readers take text and go
 * through ReadReply(), which parses it and picks the result's text. They differ mainly in whether
 * the status may be an object or must be a bare number. No state is kept between calls.
 */
#include "sdk/TableReplies.h"

#include <charconv>

#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {
namespace {

constexpr std::size_t kAddressWords = 2;  // host:port
constexpr std::size_t kTableWords = 3;    // host:port/id

// Reads digits up to the first other character: "8080x" gives 8080. Text without leading digits,
// or a number too large for int, gives 0. The minus sign is tested first because from_chars would
// accept it.
int LeadingNumber(const std::string& word) {
    int number = 0;
    if (!word.starts_with('-')) {
        std::from_chars(word.data(), word.data() + word.size(), number);
    }
    return number;
}

// A missing status means success, but one that cannot be read must not pass for it.
int StatusCode(const json::Value& status) {
    return status.IsNull() ? 0 : json::IntOr(status, kTableRequestFailed);
}

// Takes both forms of a status: 5 and {"id":5} each give 5. An object without "id" counts as a
// missing status, so it gives 0.
int NestedStatusCode(const json::Value& status) {
    return StatusCode(status.IsObject() ? json::Member(status, "id") : status);
}

ConnectInfo ReadAddresses(int code, const json::Value& holder, bool secureClient) {
    if (code != 0) {
        return {code};
    }
    const std::vector<std::string> secureWords = tokens(json::TextOr(holder, "surl", ""));
    const bool secure = secureClient && secureWords.size() == kAddressWords;
    const std::vector<std::string> words = secure ? secureWords : tokens(json::TextOr(holder, "url", ""));
    if (words.size() != kAddressWords) {
        // The code stays 0 here, with an empty host and port 0, so the code alone does not prove
        // that there is an address.
        return {};
    }
    return {0, words[0], LeadingNumber(words[1]), secure};
}

// `successText` gives the text of an accepted command from the reply's "data".
template <typename SuccessText>
TableResult ReadReply(const std::string& reply, int (*readCode)(const json::Value& status), SuccessText successText) {
    json::Document document;
    OrbekCypto::string2json(reply, document);
    const json::Value& data = json::Member(document, "data");
    const json::Value& status = json::Member(data, "status");
    // Stricter than StatusCode(): a socket reply without a status, such as an empty one, keeps the
    // default code kTableRequestFailed.
    if (status.IsNull()) {
        return {};
    }
    const int code = readCode(status);
    return {code, code == 0 ? successText(data) : json::TextOr(data, "msg", "")};
}

std::string TableId(const json::Value& data) {
    return json::TextOr(data, "id", "");
}

}  // namespace

std::vector<std::string> tokens(std::string_view address) {
    constexpr std::string_view kSeparators = ":/ \t\n\v\f\r";
    std::vector<std::string> words;
    std::size_t start = address.find_first_not_of(kSeparators);
    while (start != std::string_view::npos) {
        // Without a further separator `end` is npos; substr() then stops at the end of the text
        // and the next search ends the loop.
        const std::size_t end = address.find_first_of(kSeparators, start);
        words.emplace_back(address.substr(start, end - start));
        start = address.find_first_not_of(kSeparators, end);
    }
    return words;
}

ConnectInfo ReadConnectInfo(const json::Value& cmdData, bool secureClient) {
    return ReadAddresses(NestedStatusCode(json::Member(cmdData, "status")), json::Member(cmdData, "data"),
                         secureClient);
}

ConnectInfo ReadConnectInfoByTable(const json::Value& cmdData, bool secureClient) {
    return ReadAddresses(StatusCode(json::Member(cmdData, "status")), cmdData, secureClient);
}

TableList ReadTableList(const json::Value& cmdData) {
    TableList list{StatusCode(json::Member(cmdData, "status"))};
    if (list.code != 0) {
        return list;
    }
    for (const json::Value& entry : json::Elements(json::Member(cmdData, "tables"))) {
        const std::vector<std::string> words = tokens(json::TextOr(json::Element(entry, 0), ""));
        // A row ["h:80/7",3] gives host h, table id 7, port 80 and number 3. A row whose address
        // has another number of words is left out, and the rest are still read.
        if (words.size() == kTableWords) {
            list.tables.push_back(
                {words[0], words[2], LeadingNumber(words[1]), json::IntOr(json::Element(entry, 1), 0)});
        }
    }
    return list;
}

bool IsAuthAccepted(const std::string& reply) {
    // Only a bare 0 is accepted; a status object reads as kTableRequestFailed.
    return ReadReply(reply, StatusCode, TableId).code == 0;
}

TableResult ReadAnyReply(const std::string& reply) {
    return ReadReply(reply, NestedStatusCode, TableId);
}

TableResult ReadNewReply(const std::string& reply) {
    return ReadReply(reply, StatusCode, TableId);
}

TableResult ReadJoinReply(const std::string& reply) {
    return ReadReply(reply, NestedStatusCode,
                     [&reply](const json::Value& data) { return json::Has(data, "data") ? reply : std::string(); });
}

}  // namespace orbeksdk31
