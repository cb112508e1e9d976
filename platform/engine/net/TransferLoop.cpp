/*
 * Runs HTTP transfers side by side on one thread around a libcurl multi handle. A caller queues a
 * transfer under the mutex and wakes the thread, which gives it an easy handle, drives it, and on
 * its end reports the result and destroys the handle. The transfer's callbacks run on that thread.
 * Size limits are checked as bytes arrive and time limits on each turn; either records its reason
 * first and then makes libcurl abort, so that the reason becomes the error.
 */
#include "platform/engine/net/TransferLoop.h"

#include <algorithm>
#include <array>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include <curl/curl.h>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace morva {
namespace {

// The network does not stop when a test freezes morva::Clock.
using RealClock = std::chrono::steady_clock;

constexpr char kSchemes[] = "http,https";
constexpr long kMaxRedirects = 10;
// The longest wait between turns while transfers run, and so roughly how late a time limit may be
// noticed; traffic ends the wait sooner.
constexpr int kBusyPollMilliseconds = 50;
constexpr int kIdlePollMilliseconds = 60'000;

constexpr char kMaxHeaderSetting[] = "http.maxHeaderBytes";
// Below libcurl's own bound of a head, 300 KiB, which trailers escape.
constexpr std::int64_t kDefaultMaxHeaderBytes = std::int64_t{256} << 10;
constexpr char kFloorBytesSetting[] = "download.floorBytesPerSecond";
constexpr char kFloorSecondsSetting[] = "download.floorSeconds";
constexpr std::int64_t kDefaultFloorBytesPerSecond = 1024;
constexpr std::int64_t kDefaultFloorSeconds = 30;
// 4 GiB a second: over the longest period, the floor's bytes still fit into 64 bits.
constexpr std::int64_t kMostFloorBytesPerSecond = std::int64_t{4} << 30;

// A transfer while it belongs to libcurl.
class RunningTransfer {
public:
    RunningTransfer(CURLM* multi, Transfer transfer) : m_multi(multi), m_transfer(std::move(transfer)) {
        setRequest();
        setCallbacks();
        curl_multi_add_handle(m_multi, m_easy);
    }

    // The handle leaves the multi before it is cleaned up, and the header lines go last, because
    // libcurl uses the list without copying it.
    ~RunningTransfer() {
        curl_multi_remove_handle(m_multi, m_easy);
        curl_easy_cleanup(m_easy);
        curl_slist_free_all(m_headerLines);
    }

    // libcurl keeps `this` and pointers to the body and the error text, so the object must stay at
    // one address.
    RunningTransfer(const RunningTransfer&) = delete;

    [[nodiscard]] bool is(const CURL* easy) const { return m_easy == easy; }

    // A recorded limit explains only the two codes that the callbacks here can cause: an abort
    // from onPulse, or a write error from onHeader or onBody. A time limit thus ends as timed out,
    // a size limit does not.
    void finish(CURLcode code) {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        m_result.status = static_cast<int>(status);
        if (!m_limitReached.empty() && (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR)) {
            m_result.error = std::move(m_limitReached);
            m_result.isTimedOut = m_isLimitATime;
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            m_result.error = tooLong();
        } else if (code != CURLE_OK) {
            // libcurl may leave the error buffer empty; the code's general text then stands in.
            m_result.error = m_errorText[0] ? m_errorText.data() : curl_easy_strerror(code);
            m_result.isTimedOut = code == CURLE_OPERATION_TIMEDOUT;  // the connection's
        } else if (status / 100 != 2) {
            m_result.error = formatText("the server answered %ld", status);
        }
        m_transfer.onDone(std::move(m_result));
    }

private:
    // curl_easy_setopt is variadic and converts nothing, so each value must already have the
    // option's exact type, such as long or curl_off_t.
    void set(CURLoption option, auto value) { curl_easy_setopt(m_easy, option, value); }

    // The empty proxy also overrides proxy variables of the environment, and without signals
    // libcurl is fit for a thread of its own.
    void setRequest() {
        set(CURLOPT_URL, m_transfer.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, kSchemes);
        set(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_PROXY, "");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_transfer.connectTimeout.count()));
        // Refuses at once a body whose declared length is over the limit; onBody catches one that does not declare it.
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_transfer.maxBodyBytes));
        // Setting the fields makes the request a POST, even with an empty body. They are not
        // copied, so the body stays in m_transfer; the explicit size lets it contain zero bytes.
        if (m_transfer.body) {
            set(CURLOPT_POSTFIELDS, m_transfer.body->data());
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_transfer.body->size()));
        }
        // Replaces only the method's word: a PUT with a body is sent like a POST under another
        // name.
        if (m_transfer.method != "GET" && m_transfer.method != "POST") {
            set(CURLOPT_CUSTOMREQUEST, m_transfer.method.c_str());
        }
        m_headerLines = curl_slist_append(nullptr, "Expect:");  // sends a large body without asking first
        for (const std::string& line : m_transfer.headers) {
            m_headerLines = curl_slist_append(m_headerLines, line.c_str());
        }
        set(CURLOPT_HTTPHEADER, m_headerLines);
    }

    void setCallbacks() {
        set(CURLOPT_ERRORBUFFER, m_errorText.data());
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_PREREQFUNCTION, &onConnected);
        set(CURLOPT_HEADERFUNCTION, &onHeader);
        set(CURLOPT_WRITEFUNCTION, &onBody);
        set(CURLOPT_XFERINFOFUNCTION, &onPulse);
        for (const CURLoption option :
             {CURLOPT_PREREQDATA, CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_XFERINFODATA}) {
            set(option, this);
        }
    }

    // Starts the stall clock once there is a connection; until then the connect time-out applies.
    static int onConnected(RunningTransfer* self, char*, char*, int, int) {
        self->m_lastActivity = RealClock::now();
        return CURL_PREREQFUNC_OK;
    }

    // Trailers come here too, after the body: a server may send them without end.
    static std::size_t onHeader(const char* bytes, std::size_t, std::size_t size, RunningTransfer* self) {
        const std::int64_t limit = self->m_transfer.maxHeaderBytes;
        // The headers of redirects add up here too. With a limit of 1000 and 990 bytes held, a
        // line of 20 is refused before it is stored.
        if (limit > 0 && std::cmp_greater(self->m_result.headers.size() + size, limit)) {
            self->m_limitReached = formatText("the reply's header and trailer lines are longer than %lld bytes",
                                              static_cast<long long>(limit));
            return 0;
        }
        self->m_result.headers.append(bytes, size);
        self->m_lastActivity = RealClock::now();
        return size;
    }

    // A body of exactly the limit passes; the piece that exceeds it never reaches onData.
    static std::size_t onBody(const char* bytes, std::size_t, std::size_t size, RunningTransfer* self) {
        self->m_bodyBytes += static_cast<std::int64_t>(size);
        const std::int64_t limit = self->m_transfer.maxBodyBytes;
        if (limit > 0 && self->m_bodyBytes > limit) {
            self->m_limitReached = self->tooLong();
            return CURL_WRITEFUNC_ERROR;
        }
        // The error constant, not 0, because 0 would count as success for an empty piece.
        return self->m_transfer.onData({bytes, size}) ? size : CURL_WRITEFUNC_ERROR;
    }

    // Called on every turn of the loop, with or without progress. True ends the transfer.
    static int onPulse(RunningTransfer* self, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t sent) {
        const RealClock::time_point now = RealClock::now();
        // Bytes sent count as well, so a long upload does not look like a stall.
        if (std::exchange(self->m_bytesMoved, received + sent) != received + sent) {
            self->m_lastActivity = now;
            if (self->m_transfer.onProgress) {
                self->m_transfer.onProgress(received, total);
            }
        }
        // A reason already set by onHeader or onBody is kept, and is not marked as a time.
        if (self->m_limitReached.empty()) {
            self->m_limitReached = self->limitReached(now);
            self->m_isLimitATime = !self->m_limitReached.empty();
        }
        return self->m_limitReached.empty() ? 0 : 1;
    }

    // Empty while the transfer may go on.
    [[nodiscard]] std::string limitReached(RealClock::time_point now) {
        const Transfer& transfer = m_transfer;
        if (transfer.timeLimit.count() > 0 && now - m_startedAt > transfer.timeLimit) {
            return formatText("timed out: the transfer took longer than %lld ms",
                              static_cast<long long>(transfer.timeLimit.count()));
        }
        if (transfer.stallTimeout.count() > 0 && m_lastActivity && now - *m_lastActivity > transfer.stallTimeout) {
            return "the server stopped sending";
        }
        const RateFloor& floor = transfer.rateFloor;
        // The rate is judged once per window of at least one period. With 1024 bytes a second and
        // 30 s, a window of 30.04 s counts as 30 and needs 30,720 bytes; 30,000 end the transfer.
        if (floor.bytesPerSecond <= 0 || now - m_floorWindowStart < floor.period) {
            return {};
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - m_floorWindowStart).count();
        if (m_bytesMoved - m_floorWindowBytes < floor.bytesPerSecond * seconds) {
            return formatText("timed out: fewer than %lld bytes a second came for %lld s",
                              static_cast<long long>(floor.bytesPerSecond), static_cast<long long>(seconds));
        }
        // A new window starts from zero, so an earlier fast stretch cannot make up for a later
        // slow one.
        m_floorWindowStart = now;
        m_floorWindowBytes = m_bytesMoved;
        return {};
    }

    [[nodiscard]] std::string tooLong() const {
        return formatText("the reply is longer than %lld bytes", static_cast<long long>(m_transfer.maxBodyBytes));
    }

    CURLM* m_multi;
    Transfer m_transfer;
    CURL* m_easy = curl_easy_init();
    curl_slist* m_headerLines = nullptr;
    std::array<char, CURL_ERROR_SIZE> m_errorText{};
    Transfer::Result m_result;
    std::optional<RealClock::time_point> m_lastActivity;  // empty until connected
    curl_off_t m_bytesMoved = 0;
    std::int64_t m_bodyBytes = 0;
    // Declared before m_floorWindowStart, which is initialised from it.
    const RealClock::time_point m_startedAt = RealClock::now();
    RealClock::time_point m_floorWindowStart = m_startedAt;
    curl_off_t m_floorWindowBytes = 0;
    std::string m_limitReached;   // why the transfer was ended, when one of its limits did so
    bool m_isLimitATime = false;  // and whether that limit is one of its times
};

CURLM* createMulti() {
    // A function's static is initialised once, even when several threads create loops together.
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_multi_init();
}

}  // namespace

std::int64_t headerLimit() {
    return Settings::number(kMaxHeaderSetting, kDefaultMaxHeaderBytes, Settings::kMostHeldBytes);
}

RateFloor RateFloor::forDownloads() {
    return {
        .bytesPerSecond = Settings::number(kFloorBytesSetting, kDefaultFloorBytesPerSecond, kMostFloorBytesPerSecond),
        .period = std::chrono::seconds(
            Settings::number(kFloorSecondsSetting, kDefaultFloorSeconds, Settings::kLongestSeconds))};
}

struct TransferLoop::State {
    void run(const std::stop_token& stop) {
        // Without this wake, a stop could wait out the idle poll of 60 s. A wake that comes before
        // the poll makes the next one return at once.
        const std::stop_callback wake(stop, [this] { curl_multi_wakeup(multi.get()); });
        while (!stop.stop_requested()) {
            startWaiting();
            int unused = 0;
            curl_multi_perform(multi.get(), &unused);
            finishEnded();
            curl_multi_poll(multi.get(), nullptr, 0, running.empty() ? kIdlePollMilliseconds : kBusyPollMilliseconds,
                            nullptr);
        }
    }

    void startWaiting() {
        const std::lock_guard lock(mutex);
        for (Transfer& transfer : waiting) {
            running.emplace_back(multi.get(), std::move(transfer));
        }
        waiting.clear();
    }

    // No lock is held here, so onDone may add another transfer. The erase comes after finish,
    // since removing the handle invalidates the message.
    void finishEnded() {
        int unused = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi.get(), &unused)) {
            const auto ended =
                std::ranges::find_if(running, [=](const auto& each) { return each.is(message->easy_handle); });
            ended->finish(message->data.result);
            running.erase(ended);
        }
    }

    // Declared before `running`, and so destroyed after it: each transfer's destructor still needs
    // the multi handle.
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi{createMulti(), &curl_multi_cleanup};
    std::mutex mutex;
    std::vector<Transfer> waiting;
    std::list<RunningTransfer> running;  // the loop's thread only
    // Last, so that it starts when the other members exist and is stopped and joined before they
    // go. Transfers unfinished by then are destroyed without onDone.
    std::jthread thread{[this](const std::stop_token& stop) { run(stop); }};
};

TransferLoop::TransferLoop() : m_state(std::make_unique<State>()) {}

TransferLoop::~TransferLoop() = default;

void TransferLoop::add(Transfer transfer) {
    const std::lock_guard lock(m_state->mutex);
    m_state->waiting.push_back(std::move(transfer));
    curl_multi_wakeup(m_state->multi.get());
}

}  // namespace morva
