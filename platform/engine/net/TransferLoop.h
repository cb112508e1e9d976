#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// A transfer that moves fewer bytes than `bytesPerSecond` a second, on average over `period`, ends as timed out.
struct RateFloor {
    std::int64_t bytesPerSecond = 0;  // zero for no floor
    std::chrono::seconds period{};

    // Of a download of an archive: "download.floorBytesPerSecond" and "download.floorSeconds" in settings.json.
    [[nodiscard]] static RateFloor forDownloads();
};

// Of the head and trailer lines of all the answers of one transfer together (redirects and interim answers too), which
// are held in memory: "http.maxHeaderBytes" in settings.json.
[[nodiscard]] std::int64_t headerLimit();

// One http or https exchange. Redirects are followed within those two schemes, and certificates are verified.
struct Transfer {
    struct Result {
        int status = 0;
        std::string headers;
        std::string error;  // empty only when the answer is complete and 2xx
        // It ended at one of its times: its connection's, its whole exchange's, its stall's or its rate floor's.
        bool isTimedOut = false;
    };

    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;
    std::optional<std::string> body;
    std::chrono::milliseconds connectTimeout{};  // zero for libcurl's own
    std::chrono::milliseconds stallTimeout{};    // zero for none
    std::chrono::milliseconds timeLimit{};       // of the whole exchange; zero for none
    RateFloor rateFloor;
    std::int64_t maxBodyBytes = 0;                // zero for no limit
    std::int64_t maxHeaderBytes = headerLimit();  // zero for no limit

    // These run on the loop's thread. Answering false to a piece of the body fails the transfer. A transfer that ends
    // at one of its limits is cancelled and its connection closed; the error says which limit.
    std::function<bool(std::string_view piece)> onData;
    std::function<void(std::int64_t received, std::int64_t total)> onProgress;
    std::function<void(Result)> onDone;
};

// A thread that runs transfers side by side. Destroying it abandons those that have not ended.
class TransferLoop {
public:
    TransferLoop();
    ~TransferLoop();

    // Any thread.
    void add(Transfer transfer);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace morva
