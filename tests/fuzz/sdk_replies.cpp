// Every reader of a server's or a page's reply must take any text.
#include <tuple>

#include "sdk/EventPages.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/TableReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbeksdk31;
    // One client takes every input, so a reply is parsed in whatever state the replies before it
    // left.
    static OrbekClientWeb client("127.0.0.1", "1", "fuzz", 1, 1, false);
    const std::string text(data, data + size);

    client.jsonParse(text);
    std::ignore = std::tuple(IsAuthAccepted(text), ReadAnyReply(text), ReadNewReply(text), ReadJoinReply(text));
    // These readers take parsed JSON, so they run only on text that parses; the ones above get the
    // raw text.
    if (const auto cmdData = json::Parse(text)) {
        std::ignore = std::tuple(ReadConnectInfo(*cmdData, true), ReadConnectInfoByTable(*cmdData, false),
                                 ReadTableList(*cmdData));
    }
    GiftSystem().javascriptCallBack(text);
    SevenDailySignIn().javascriptCallBack(text);
    return 0;
}
