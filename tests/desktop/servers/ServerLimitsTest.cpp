// What a client that holds its connections open, stays silent or never reads can make a stand-in server hold.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Brel2/Legacy/Connector.h"
#include "Brel2/Legacy/Frame.h"
#include "Brel2/Protocol/Messages.h"
#include "desktop/servers/CommandServer.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/ServerLimits.h"
#include "desktop/servers/TableServer.h"
#include "desktop/servers/platform/FrameServer.h"
#include "desktop/servers/platform/PlatformServers.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/json/ObjectBuilder.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/OwnWritableFolder.h"
#include "tests/support/RawHttp.h"
#include "tests/support/SignedPost.h"
#include "tests/support/Wait.h"

namespace desktop {
namespace {

using std::chrono::milliseconds;

#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// How long a client waits for a server that should close or answer. Far longer than any limit that a test sets.
constexpr timeval kPatience{.tv_sec = 20, .tv_usec = 0};

// A frame server that answers each message with itself, and signs in the connection of a message of kSignIn.
class EchoServer final : public FrameServer {
public:
    static constexpr std::uint8_t kSignIn = 7;

    EchoServer() { Start(); }
    ~EchoServer() override { Stop(); }

private:
    void OnCommand(Peer& peer, std::uint8_t type, std::string_view content) override {
        if (type == kSignIn) {
            peer.SignIn(std::string(content));
        }
        peer.Send(type, content);
    }
};

// One blocking loopback connection, whose reads and writes give up after kPatience.
class RawClient {
public:
    // Not yet connected.
    explicit RawClient(int receiveBuffer = 0) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &kPatience, sizeof kPatience);
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &kPatience, sizeof kPatience);
        if (receiveBuffer > 0) {
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
    }
    explicit RawClient(std::uint16_t port) : RawClient() { EXPECT_TRUE(Connect(port)); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { ::close(m_socket); }

    bool Connect(std::uint16_t port) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        return ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    // False once the server has closed the connection.
    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Reads until `text` has come; false when the server closed first, or patience ended.
    bool ReadUntil(std::string_view text) {
        while (m_read.find(text) == std::string::npos) {
            if (!ReadSome()) {
                return false;
            }
        }
        return true;
    }

    // What has come so far.
    [[nodiscard]] const std::string& Read() const { return m_read; }

    // Takes what has come by now, without waiting, and gives all that has come.
    const std::string& ReadWhatCame() {
        char bytes[4096];
        for (ssize_t size = 0; (size = ::recv(m_socket, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;) {
            m_read.append(bytes, static_cast<std::size_t>(size));
        }
        return m_read;
    }

    // Whether the server has left the connection open, as far as has come: nothing to read, and no close.
    [[nodiscard]] bool IsOpen() const {
        char byte = 0;
        return ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    // Reads whatever comes until the server closes the connection; false when patience ended first.
    bool AwaitClose() {
        while (ReadSome()) {
        }
        return m_closed;
    }

private:
    bool ReadSome() {
        char bytes[4096];
        const ssize_t size = ::recv(m_socket, bytes, sizeof bytes, 0);
        m_closed = size == 0 || (size < 0 && errno == ECONNRESET);
        if (size > 0) {
            m_read.append(bytes, static_cast<std::size_t>(size));
        }
        return size > 0;
    }

    int m_socket;
    bool m_closed = false;
    std::string m_read;
};

// A platform client's connection to the login server, over TLS, driven by hand: its handshake moves only in Exchange.
class TlsClient {
public:
    explicit TlsClient(std::uint16_t port)
        : m_connector(BrelLegacy::Connector::Dial(PlatformServers::kAddress, port, true)) {}

    // Sends the bytes once the handshake is done, and reads until a frame of that channel and type comes; false when
    // the connection ended first, or patience did.
    bool Exchange(const std::string& bytes, BrelLegacy::Channel channel, std::uint8_t type) {
        m_pending += bytes;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kPatience.tv_sec);
        while (m_connector.IsAlive() && std::chrono::steady_clock::now() < giveUp) {
            if (!m_pending.empty() && m_connector.GetState() == BrelLegacy::Connector::State::Open) {
                m_connector.Queue(std::exchange(m_pending, {}));
            }
            m_connector.Flush();
            pollfd watched{.fd = m_connector.GetSocket(), .events = POLLIN};
            watched.events |= m_connector.GetUnsentSize() > 0 ? POLLOUT : 0;
            ::poll(&watched, 1, kPollMs);
            m_connector.Receive();
            while (const std::optional<BrelLegacy::Frame> frame = m_connector.NextFrame()) {
                if (frame->channel == channel && frame->type == type) {
                    return true;
                }
            }
        }
        return false;
    }

    bool KeepAlive() {
        return Exchange(BrelLegacy::EncodeStatus(BrelLegacy::StatusType::KeepAlive), BrelLegacy::Channel::Status,
                        static_cast<std::uint8_t>(BrelLegacy::StatusType::KeepAlive));
    }

    // As the player, whose password clients send only the start of.
    bool SignIn() {
        namespace Protocol = Brel2::Protocol;
        const Protocol::Packet login = Protocol::Encode(Protocol::Login{
            .account = PlatformServers::kPlayer,
            .password = std::string(PlatformServers::kPassword).substr(0, Protocol::kMaxPasswordLength)});
        return Exchange(BrelLegacy::EncodeStatus(BrelLegacy::StatusType::Hello, Protocol::kVersion) +
                            BrelLegacy::EncodeFrame(BrelLegacy::Channel::Data, login.type, login.content),
                        BrelLegacy::Channel::Data, Protocol::Permit::kType);
    }

private:
    static constexpr int kPollMs = 50;
    BrelLegacy::Connector m_connector;
    std::string m_pending;
};

// Lowers the soft limit of open files so that no descriptor from `lowest` up can be opened, until Restore() or its
// end.
class LoweredDescriptorLimit {
public:
    explicit LoweredDescriptorLimit(int lowest) {
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        const rlimit lowered{.rlim_cur = static_cast<rlim_t>(lowest), .rlim_max = m_limit.rlim_max};
        m_isLowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    LoweredDescriptorLimit(const LoweredDescriptorLimit&) = delete;
    LoweredDescriptorLimit& operator=(const LoweredDescriptorLimit&) = delete;
    ~LoweredDescriptorLimit() { Restore(); }

    [[nodiscard]] bool IsLowered() const { return m_isLowered; }
    void Restore() {
        if (std::exchange(m_isLowered, false)) {
            ::setrlimit(RLIMIT_NOFILE, &m_limit);
        }
    }

private:
    rlimit m_limit{};
    bool m_isLowered = false;
};

int LowestFreeDescriptor() {
    const int lowest = ::dup(0);
    ::close(lowest);
    return lowest;
}

std::string TableFrame(std::string_view command, std::string_view data = "{}") {
    return morva::base64Encode(R"({"cmd":")" + std::string(command) + R"(","sn":1,"data":)" + std::string(data) + "}") +
           '\0';
}

// One kind of server, made after the test has set its limits, with a request that it answers.
struct Kind {
    const char* name;
    std::function<std::shared_ptr<void>(std::uint16_t& port)> start;
    std::string request;
    std::string answer;  // a part of it
    bool closesAfterItsAnswer = false;
};

std::vector<Kind> Kinds() {
    const std::string keepAlive = BrelLegacy::EncodeStatus(BrelLegacy::StatusType::KeepAlive);
    return {
        {"frame server",
         [](std::uint16_t& port) {
             auto server = std::make_shared<EchoServer>();
             port = server->Port();
             return server;
         },
         keepAlive, keepAlive},
        {"table server",
         [](std::uint16_t& port) {
             auto server = std::make_shared<TableServer>();
             server->Answer("ping", R"({"status":0})");
             port = server->Port();
             return server;
         },
         TableFrame("ping"), morva::base64Encode(R"({"ret":"ping","sn":1,"data":{"status":0}})")},
        {"HTTP server",
         [](std::uint16_t& port) {
             auto server = std::make_shared<HttpServer>();
             port = server->Port();
             return server;
         },
         "GET /missing HTTP/1.1\r\nHost: loopback\r\n\r\n", "HTTP/1.1 404", true},
    };
}

class ServerLimitsTest : public testing::Test {
protected:
    void TearDown() override { morva::Settings::reset(); }
};

// A signed-in connection is marked "in".
TEST(ServerLimitsRulesTest, ANewConnectionClosesTheFirstAcceptedOfThoseNotSignedInAndNeverASignedInOne) {
    const SteadyTime start{};
    const auto at = [&](int ms) { return start + milliseconds(ms); };
    const Hearing in{at(0), at(1), true};
    const Hearing heardOften{at(2), at(50)};
    const Hearing silentNew{at(9), std::nullopt};
    using enum Room::Step;
    const struct {
        const char* what;
        std::vector<Hearing> open;
        std::size_t cap;
        std::size_t unsignedCap;
        Room room;
    } cases[] = {
        {"room", {in, heardOften}, 3, 2, {}},
        {"nothing open", {}, 1, 1, {}},
        {"at the cap", {{at(3), at(4)}, {at(1), at(9)}, {at(2), std::nullopt}}, 3, 3, {Close, 1}},
        {"a keep-alive without a sign-in buys nothing", {in, heardOften, silentNew}, 3, 3, {Close, 1}},
        {"those not signed in fill their share", {in, silentNew, heardOften}, 10, 2, {Close, 2}},
        {"a signed-in one, heard from longest ago, stays", {{at(0), at(0), true}, silentNew}, 2, 2, {Close, 1}},
        {"each signed in: the new one is refused", {in, in}, 2, 1, {Refuse}},
        {"signed in below the cap", {in, in}, 3, 1, {}},
    };
    for (const auto& [what, open, cap, unsignedCap, room] : cases) {
        const Room made = ConnectionToMakeRoom(open, cap, unsignedCap);
        EXPECT_EQ(made.step, room.step) << what;
        EXPECT_EQ(made.index, room.index) << what;
    }

    // Of one player's signed-in connections, the two accepted last count as signed in.
    const std::vector<Hearing> ofOnePlayer = {{at(5), at(6), true, "a"}, {at(1), at(6), true, "a"},
                                              {at(3), at(6), true, "b"}, {at(7), at(8), true, "a"},
                                              {at(2), at(6), true, "b"}, {at(0), at(1), false, "a"}};
    const auto counted = WithSignInsOfEachPlayerBounded(ofOnePlayer, 2);
    std::vector<bool> signedIn;
    std::ranges::transform(counted, std::back_inserter(signedIn), &Hearing::signedIn);
    EXPECT_THAT(signedIn, testing::ElementsAre(true, false, true, true, true, false));
    const Room made = ConnectionToMakeRoom(counted, 6, 3);
    EXPECT_EQ(made.step, Room::Step::Close) << "one player's sign-ins fill the cap";
    EXPECT_EQ(made.index, 5U);
    // Those that name no player, however many, are no player's.
    const std::vector<Hearing> nameless(5, {at(1), at(2), true});
    EXPECT_THAT(WithSignInsOfEachPlayerBounded(nameless, 2), testing::Each(testing::Field(&Hearing::signedIn, true)));
    EXPECT_EQ(UnsignedConnectionCap(1000, 50), 500U);
    EXPECT_EQ(UnsignedConnectionCap(1, 50), 1U);
    EXPECT_EQ(UnsignedConnectionCap(1000, 100), 1000U);

    RecentRecords<int> records(2);
    const std::uint64_t first = records.Add(10);
    records.Add(11);
    *records.Find(first) += 5;
    EXPECT_THAT(records.All(), testing::ElementsAre(15, 11));
    records.Add(12);
    EXPECT_EQ(records.Find(first), nullptr) << "dropped";
    EXPECT_THAT(records.All(), testing::ElementsAre(11, 12));
}

// At the descriptor limit, one silent connection closes for each client taken; else the server pauses.
TEST(ServerLimitsRulesTest, AnAcceptThatFailsClosesASilentConnectionOrPauses) {
    using enum AcceptFailure;
    using enum AcceptStep;
    const struct {
        int error;
        bool hasFreedOne;
        bool aClientWaits;
        bool aSilentOneIsOpen;
        AcceptStep step;
    } cases[] = {
        {0, true, false, false, Serve},
        {EMFILE, false, true, true, FreeADescriptor},
        {ENFILE, false, true, true, FreeADescriptor},
        {EMFILE, true, true, true, Pause},    // the freed descriptor was taken again
        {EMFILE, false, false, true, Pause},  // no client waits: the silent ones stay
        {EMFILE, false, true, false, Pause},  // each has sent something
        {ENOBUFS, false, true, true, Pause},
        {ENOMEM, false, true, true, Pause},
        {EAGAIN, false, false, false, Listen},
        {ECONNABORTED, false, true, true, Listen},
    };
    for (const auto& [error, hasFreedOne, aClientWaits, aSilentOneIsOpen, step] : cases) {
        EXPECT_EQ(StepAfterAccept(AcceptFailureOf(error), hasFreedOne, aClientWaits, aSilentOneIsOpen), step)
            << std::generic_category().message(error) << " " << hasFreedOne << aClientWaits << aSilentOneIsOpen;
    }
}

// Those not signed in share half; a part that signs in counts against the whole only.
TEST(ServerLimitsRulesTest, WhatConnectionsHoldStaysWithinTheLimitAndTheShareOfThoseNotSignedIn) {
    HeldBytes held(1000, 50);
    {
        HeldBytes::Part first(held);
        HeldBytes::Part second(held);
        EXPECT_TRUE(first.Resize(400));
        EXPECT_FALSE(second.Resize(101)) << "past the share of those not signed in";
        EXPECT_TRUE(second.Resize(100));
        second.SignIn();
        EXPECT_TRUE(second.Resize(600));
        EXPECT_FALSE(second.Resize(601)) << "past the limit";
        EXPECT_EQ(second.Bytes(), 600U) << "as it was";
        EXPECT_TRUE(first.Resize(0));
        EXPECT_TRUE(second.Resize(1000));
        EXPECT_EQ(held.Held(), 1000U);
    }
    EXPECT_EQ(held.Held(), 0U) << "given back as the parts end";
}

TEST(ServerLimitsRulesTest, TheCapsOfTheServersOfAProcessTogetherFitItsDescriptors) {
    const struct {
        std::size_t configured;
        std::uint64_t descriptors;
        std::size_t servers;
        std::size_t cap;
    } cases[] = {
        {1024, 1'048'576, 8, 1024},  // far more descriptors than the setting asks for
        {1024, 1024, 8, (1024 - 64 - 32) / 8},
        {1024, 300, 3, (300 - 64 - 12) / 3},
        {1024, 300, 0, 300 - 64 - 4},  // as for one
        {10, 300, 1, 10},
        {1024, 50, 2, 1},  // fewer than the reserve: each still takes one
        {0, 1024, 1, 1},
    };
    for (const auto& [configured, descriptors, servers, cap] : cases) {
        EXPECT_EQ(ConnectionCap(configured, descriptors, servers), cap) << descriptors << " / " << servers;
    }

    const SteadyTime start{};
    const std::vector<Hearing> heard{{start, start}, {start + milliseconds(2), std::nullopt}};
    EXPECT_EQ(SilentConnectionToFreeADescriptor(heard), 1U);
    EXPECT_EQ(SilentConnectionToFreeADescriptor(std::span(heard).first(1)), std::nullopt) << "each has sent something";
}

// A flood closes hundreds at once: a line for the first, and one that counts the rest once the burst is over.
TEST(ServerLimitsRulesTest, ABurstOfClosesIsLoggedInTwoLines) {
    const SteadyTime start{};
    testing::internal::CaptureStderr();
    ClosesToMakeRoom closes("port 7");
    for (int i = 0; i < 500; ++i) {
        closes.Closed(start + milliseconds(i), "port 7 closes connection " + std::to_string(i));
    }
    closes.Finish(start + milliseconds(999));
    EXPECT_EQ(closes.Due(), start + ClosesToMakeRoom::kBurst);
    closes.Finish(start + ClosesToMakeRoom::kBurst);
    EXPECT_EQ(closes.Due(), std::nullopt);
    closes.Closed(start + milliseconds(5000), "port 7 closes connection 500");
    closes.Finish(start + milliseconds(7000));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port 7 closes connection 0\n"
              "port 7 closed 499 more connections to make room within 1000 ms\n"
              "port 7 closes connection 500\n");
}

// At the descriptor limit an accept fails ten times a second for as long as it lasts: a line for the first, and one
// that counts the rest once a second has passed with none.
TEST(ServerLimitsRulesTest, AcceptsThatFailAtTheLimitAreLoggedInTwoLines) {
    const SteadyTime start{};
    ServerLimits limits{};
    limits.connections = 8;
    Admission admission("port 7", limits);
    const Admission::Close close = [](std::size_t) { ADD_FAILURE() << "nothing is open to close"; };
    testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i) {
        const SteadyTime now = start + i * kAcceptPause;
        admission.Tick(now);
        EXPECT_EQ(admission.Failed(EMFILE, -1, {}, now, close), AcceptStep::Pause);
    }
    const SteadyTime last = start + 49 * kAcceptPause;
    EXPECT_EQ(admission.Due(), last + kAcceptPause);
    admission.Tick(last + kAcceptPause);
    EXPECT_EQ(admission.Due(), last + ClosesToMakeRoom::kBurst);
    admission.Tick(last + ClosesToMakeRoom::kBurst);
    EXPECT_EQ(admission.Due(), std::nullopt);
    (void)admission.Failed(EMFILE, -1, {}, last + std::chrono::seconds(10), close);
    const std::string failed = std::generic_category().message(EMFILE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot accept a connection to the port 7: " + failed + "; it tries again in 100 ms\n" +
                  "cannot accept a connection to the port 7: it failed 49 more times over 4900 ms\n" +
                  "cannot accept a connection to the port 7: " + failed + "; it tries again in 100 ms\n");
}

// The idle time is added to a clock's reading in nanoseconds: past a year it would overflow.
TEST_F(ServerLimitsTest, AnIdleTimeBeyondAYearIsRefusedForItsDefault) {
    const struct {
        std::string value;
        std::int64_t idleMs;
    } cases[] = {
        {std::to_string(morva::Settings::kLongestMilliseconds), morva::Settings::kLongestMilliseconds},
        {std::to_string(morva::Settings::kLongestMilliseconds + 1), 300'000},
        {"9223372036854775807", 300'000},
    };
    for (const auto& [value, idleMs] : cases) {
        morva::Settings::set("servers.idleMs", value);
        EXPECT_EQ(ServerLimits::Read().idle.count(), idleMs) << value;
    }
}

TEST_F(ServerLimitsTest, AServerAtItsLimitOfConnectionsClosesTheQuietestAndServesTheNewOne) {
    constexpr int kLimit = 3;
    morva::Settings::set("servers.maxConnections", std::to_string(kLimit));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < kLimit; ++i) {
            idle.push_back(std::make_unique<RawClient>(port));
        }
        RawClient late(port);
        ASSERT_TRUE(late.Write(kind.request));
        EXPECT_TRUE(late.ReadUntil(kind.answer));
        EXPECT_TRUE(idle.front()->AwaitClose());
    }
}

TEST_F(ServerLimitsTest, AConnectionWithoutAMessageForTheIdleTimeCloses) {
    morva::Settings::set("servers.idleMs", "100");
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        RawClient silent(port);
        EXPECT_TRUE(silent.AwaitClose());
    }
}

// Each reply is as long as its request, and the client reads none of them.
TEST_F(ServerLimitsTest, AClientThatNeverReadsIsClosedOnceItsUnreadRepliesPassTheLimit) {
    constexpr std::size_t kLimit = 64 << 10;
    // Beyond what the kernel's buffers take in on both sides, and far less than without a limit.
    constexpr std::size_t kMostWritten = 256 << 20;
    morva::Settings::set("servers.maxUnreadBytes", std::to_string(kLimit));
    const std::string padding(1000, 'x');
    const std::string frameRequest = BrelLegacy::EncodeFrame(BrelLegacy::Channel::Data, 1, padding);
    const std::string tableRequest = TableFrame("echo", R"({"pad":")" + padding + R"("})");
    struct {
        const char* name;
        std::function<std::shared_ptr<void>(std::uint16_t& port)> start;
        const std::string& request;
    } cases[] = {
        {"frame server",
         [](std::uint16_t& port) {
             auto server = std::make_shared<EchoServer>();
             port = server->Port();
             return server;
         },
         frameRequest},
        {"table server",
         [](std::uint16_t& port) {
             auto server = std::make_shared<TableServer>();
             server->On("echo", [](const TableServer::Command& command) { command.Reply(json::Write(command.data)); });
             port = server->Port();
             return server;
         },
         tableRequest},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::uint16_t port = 0;
        const auto server = test.start(port);
        RawClient greedy(1024);
        ASSERT_TRUE(greedy.Connect(port));
        std::size_t written = 0;
        while (written < kMostWritten && greedy.Write(test.request)) {
            written += test.request.size();
        }
        EXPECT_LT(written, kMostWritten) << "the server never closed the connection";
    }
}

long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    FILE* const statm = std::fopen("/proc/self/statm", "r");
    EXPECT_EQ(std::fscanf(statm, "%ld %ld", &pages, &resident), 2);
    std::fclose(statm);
    return resident * ::sysconf(_SC_PAGESIZE);
}

// A server has handlers for a few names; another name is left unanswered (404 over HTTP), and leaves nothing behind.
// Each name that was kept would cost more than its 1,000 bytes: 20 MB or more for the names after the first, which fill
// the records of what came.
TEST_F(ServerLimitsTest, AServerKeepsNothingOfANameThatIsNoCommand) {
    constexpr long kMostGrowth = 8L << 20;
    constexpr int kFirstNames = 10'000;
    constexpr int kNames = 30'000;
    const std::string filler(1000, 'n');
    {
        SCOPED_TRACE("table server");
        constexpr int kNamesABatch = 100;
        TableServer server;
        RawClient client(server.Port());
        const std::string answer = morva::base64Encode(R"({"ret":"auth","sn":1,"data":{"status":0}})");
        long before = 0;
        for (int batch = 0; batch < kNames / kNamesABatch; ++batch) {
            if (batch == kFirstNames / kNamesABatch) {
                // Only the known one is answered, after all that came before.
                ASSERT_TRUE(client.Write(TableFrame("auth")));
                ASSERT_TRUE(client.ReadUntil(answer));
                before = ResidentBytes();
            }
            std::string frames;
            for (int i = 0; i < kNamesABatch; ++i) {
                frames += TableFrame(std::to_string(batch * kNamesABatch + i) + filler);
            }
            ASSERT_TRUE(client.Write(frames));
        }
        ASSERT_TRUE(client.Write(TableFrame("auth", R"({"last":true})")));
        EXPECT_TRUE(client.ReadUntil(answer + '\0' + answer));
        EXPECT_LT(ResidentBytes() - before, kMostGrowth);
    }
    {
        SCOPED_TRACE("command server");
        CommandServer server;
        long before = 0;
        for (int name = 0; name < kNames / 2; ++name) {
            if (name == kFirstNames / 2) {
                before = ResidentBytes();
            }
            json::ObjectBuilder command;
            command.Add("orbek_id", "10001").Add("orbek_token", server.TokenOf("10001")).Add("cmd_id", "game");
            command.Add("cmd_name", std::to_string(name) + filler).Add("cmd_data", json::ObjectBuilder());
            ASSERT_EQ(test::SendSigned(server.Http().Port(), "/command", command).status, 404);
        }
        EXPECT_LT(ResidentBytes() - before, kMostGrowth);
    }
}

// A login that is refused, by the platform's check or for want of room for another player, leaves nothing behind: each
// would cost its 500 bytes of id and token, and more, 5 MB or more for the logins after the first, which fill the
// records of what came. An account whose first login tells its token is told by the first that is let in.
TEST_F(ServerLimitsTest, ACommandServerKeepsNothingOfARefusedLogin) {
    constexpr long kMostGrowth = 2L << 20;
    constexpr int kFirstLogins = 2'000;
    constexpr int kLogins = 18'000;
    const std::string filler(240, 'f');
    const struct {
        const char* what;
        const char* mostPlayers;
        bool isChecked;  // by a check that refuses
        int status;
    } cases[] = {
        {"refused by the platform's check", "100000", true, 403},
        {"no room for another player", "1", false, 503},
    };
    for (const auto& [what, mostPlayers, isChecked, status] : cases) {
        SCOPED_TRACE(what);
        morva::Settings::set(CommandServer::kMaxPlayersSetting, mostPlayers);
        CommandServer server;
        bool refuses = isChecked;
        server.OnLogin([&](const CommandServer::Account&) { return !refuses; });
        const auto login = [&](const std::string& id, const std::string& token) {
            json::ObjectBuilder content;
            content.Add("from_type", CommandServer::kFacebookLogin).Add("from_id", id).Add("from_token", token);
            return test::SendSigned(server.Http().Port(), "/login", content).status;
        };
        ASSERT_EQ(login("first", "token"), isChecked ? status : 200);
        long before = 0;
        for (int i = 0; i < kLogins; ++i) {
            if (i == kFirstLogins) {
                before = ResidentBytes();
            }
            const std::string id = filler + std::to_string(i);
            ASSERT_EQ(login(id, id), status);
        }
        EXPECT_LT(ResidentBytes() - before, kMostGrowth);
        if (isChecked) {
            refuses = false;
            EXPECT_EQ(login(filler + "0", "another token"), 200) << "a refused login told the token";
        }
    }
}

TEST_F(ServerLimitsTest, AnHttpServerKeepsItsLatestRecordsAndNoLongBody) {
    morva::Settings::set("servers.maxRecords", "3");
    morva::Settings::set("servers.maxRecordedContentBytes", "10");
    HttpServer server;
    for (const std::string& body : {"0123456789", "first", "second", "a body longer than ten bytes"}) {
        RawClient client(server.Port());
        ASSERT_TRUE(client.Write("POST /missing HTTP/1.1\r\nHost: loopback\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body));
        EXPECT_TRUE(client.ReadUntil("HTTP/1.1 404"));
    }
    std::vector<std::pair<std::string, std::size_t>> kept;
    for (const HttpServer::Request& request : server.Requests()) {
        kept.emplace_back(request.body, request.bodyBytes);
    }
    EXPECT_THAT(kept, testing::ElementsAre(std::pair("first", 5U), std::pair("second", 6U), std::pair("", 28U)));
}

// Clients that never sign in and keep their connections alive, as many as they like, close none that has signed in,
// and a newcomer signs in while they go on coming: those not signed in take only their share of the cap, and of them
// the first accepted goes first, whatever it sent.
TEST_F(ServerLimitsTest, ConnectionsThatNeverSignInCloseNoSignedInOneAndLetANewOneSignIn) {
    constexpr int kCap = 8;
    constexpr int kUnsignedCap = kCap / 2;
    constexpr int kFlood = 3 * kCap;
    morva::Settings::set("servers.maxConnections", std::to_string(kCap));
    morva::Settings::set("servers.unsignedConnectionsPercent", "50");
    const std::string keepAlive = BrelLegacy::EncodeStatus(BrelLegacy::StatusType::KeepAlive);
    const std::string signIn = BrelLegacy::EncodeFrame(BrelLegacy::Channel::Data, EchoServer::kSignIn, "player1");
    const std::string auth = TableFrame("auth");
    const std::string authAnswer = morva::base64Encode(R"({"ret":"auth","sn":1,"data":{"status":0}})");
    const struct {
        Kind kind;  // its request and answer, of a client that has not signed in
        const std::string& signIn;
        const std::string& signedIn;
    } cases[] = {{Kinds()[0], signIn, signIn}, {Kinds()[1], auth, authAnswer}};
    for (const auto& [kind, signInRequest, signInAnswer] : cases) {
        SCOPED_TRACE(kind.name);
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        RawClient player(port);
        ASSERT_TRUE(player.Write(signInRequest) && player.ReadUntil(signInAnswer));
        std::vector<std::unique_ptr<RawClient>> flood;
        const auto floodOnce = [&] {
            auto& client = *flood.emplace_back(std::make_unique<RawClient>(port));
            ASSERT_TRUE(client.Write(kind.request) && client.ReadUntil(kind.answer));
        };
        for (int i = 0; i < kFlood; ++i) {
            floodOnce();
        }
        // Silent while it makes its handshake, as a TLS client is.
        RawClient newcomer(port);
        for (int i = 0; i < kUnsignedCap - 1; ++i) {
            floodOnce();
        }
        EXPECT_TRUE(newcomer.Write(signInRequest) && newcomer.ReadUntil(signInAnswer));
        EXPECT_TRUE(player.Write(kind.request) && player.ReadUntil(kind.answer)) << "the player was closed";
        EXPECT_TRUE(flood.front()->AwaitClose());
    }
}

// One player's sign-ins, cheap as a guest's, take no more of the cap than that player's latest few: another player
// still signs in, the player's latest connection stays, and its first is the one that closes.
TEST_F(ServerLimitsTest, OnePlayersManySignInsLeaveRoomForAnotherPlayer) {
    constexpr int kCap = 8;
    morva::Settings::set("servers.maxConnections", std::to_string(kCap));
    morva::Settings::set("servers.unsignedConnectionsPercent", "50");
    morva::Settings::set("servers.maxSignedInPerPlayer", "2");
    const auto echoSignIn = [](const std::string& player) {
        const std::string frame = BrelLegacy::EncodeFrame(BrelLegacy::Channel::Data, EchoServer::kSignIn, player);
        return std::pair(frame, frame);
    };
    const auto tableSignIn = [](const std::string& player) {
        return std::pair(TableFrame("auth", R"({"orbek_id":")" + player + R"(","orbek_token":"any"})"),
                         morva::base64Encode(R"({"ret":"auth","sn":1,"data":{"status":0}})"));
    };
    const struct {
        Kind kind;
        std::function<std::pair<std::string, std::string>(const std::string&)> signIn;  // its request and answer
    } cases[] = {{Kinds()[0], echoSignIn}, {Kinds()[1], tableSignIn}};
    for (const auto& [kind, signIn] : cases) {
        SCOPED_TRACE(kind.name);
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        const auto [mine, mineAnswer] = signIn("player1");
        std::vector<std::unique_ptr<RawClient>> connections;
        for (int i = 0; i < 3 * kCap; ++i) {
            auto& client = *connections.emplace_back(std::make_unique<RawClient>(port));
            ASSERT_TRUE(client.Write(mine) && client.ReadUntil(mineAnswer)) << "sign-in " << i << " was refused";
        }
        const auto [other, otherAnswer] = signIn("player2");
        RawClient another(port);
        EXPECT_TRUE(another.Write(other) && another.ReadUntil(otherAnswer)) << "another player was refused";
        EXPECT_TRUE(connections.back()->Write(kind.request) && connections.back()->ReadUntil(kind.answer))
            << "the player's latest connection was closed";
        EXPECT_TRUE(connections.front()->AwaitClose());
    }
}

// Connections that have signed in without naming a player (over HTTP, one whose request came whole and is being
// answered; a table's accepted "auth" without an orbek_id) are no player's: however many they are, none closes for a
// new connection, which takes the place of one that has not signed in.
TEST_F(ServerLimitsTest, SignInsThatNameNoPlayerCloseForNoNewConnection) {
    constexpr int kCap = 8;
    constexpr int kSignedIn = 6;
    morva::Settings::set("servers.maxConnections", std::to_string(kCap));
    morva::Settings::set("servers.maxSignedInPerPlayer", "2");
    const auto fillAndMakeRoom = [&](std::uint16_t port, const std::function<bool(RawClient&)>& signIn) {
        std::vector<std::unique_ptr<RawClient>> signedIn;
        for (int i = 0; i < kSignedIn; ++i) {
            ASSERT_TRUE(signIn(*signedIn.emplace_back(std::make_unique<RawClient>(port)))) << "sign-in " << i;
        }
        std::vector<std::unique_ptr<RawClient>> silent;
        for (int i = kSignedIn; i < kCap; ++i) {
            silent.push_back(std::make_unique<RawClient>(port));
        }
        RawClient newcomer(port);
        EXPECT_TRUE(silent.front()->AwaitClose()) << "one that has not signed in stays";
        for (const auto& client : signedIn) {
            EXPECT_TRUE(client->IsOpen()) << "one that is being answered was closed";
        }
    };
    {
        SCOPED_TRACE("HTTP server");
        HttpServer server;
        server.Answer("/stall", {.fault = HttpServer::Fault::Stall});
        fillAndMakeRoom(server.Port(), [&](RawClient& client) {
            const std::size_t before = server.Requests().size();
            return client.Write("GET /stall HTTP/1.1\r\nHost: loopback\r\n\r\n") &&
                   test::WaitUntil([&] { return server.Requests().size() > before; });
        });
    }
    {
        SCOPED_TRACE("table server");
        TableServer server;
        const std::string accepted = morva::base64Encode(R"({"ret":"auth","sn":1,"data":{"status":0}})");
        fillAndMakeRoom(server.Port(), [&](RawClient& client) {
            return client.Write(TableFrame("auth")) && client.ReadUntil(accepted);
        });
    }
}

// The login server's TLS clients that keep their connections alive without a login, as many as they like, cut no
// newcomer's handshake or login short, and close no player who has signed in.
// A login's code is signed with the installation's key, which the writable folder keeps.
class LoginServerLimitsTest : public ServerLimitsTest, protected test::OwnWritableFolder {};

TEST_F(LoginServerLimitsTest, TlsConnectionsThatNeverSignInCutNoSignInToTheLoginServer) {
    constexpr int kCap = 8;
    morva::Settings::set("servers.maxConnections", std::to_string(kCap));
    morva::Settings::set("servers.unsignedConnectionsPercent", "50");
    PlatformServers platform;
    const std::uint16_t port = platform.login.Port();
    TlsClient player(port);
    ASSERT_TRUE(player.SignIn());
    std::vector<std::unique_ptr<TlsClient>> flood;
    for (int i = 0; i < 3 * kCap; ++i) {
        ASSERT_TRUE(flood.emplace_back(std::make_unique<TlsClient>(port))->KeepAlive());
    }
    TlsClient newcomer(port);
    for (int i = 0; i < kCap / 2 - 1; ++i) {
        ASSERT_TRUE(flood.emplace_back(std::make_unique<TlsClient>(port))->KeepAlive());
    }
    EXPECT_TRUE(newcomer.SignIn());
    EXPECT_TRUE(player.KeepAlive()) << "the player was closed";
    EXPECT_FALSE(flood.front()->KeepAlive()) << "the first of the flood was not closed";
}

// Clients that send all of a request's body but its last byte: past what the server may hold of all its connections,
// a request is answered 503 and closes, and the server holds the rest.
TEST_F(ServerLimitsTest, AnHttpServerRefusesARequestPastWhatItsConnectionsMayHoldTogether) {
    constexpr std::size_t kBody = 1 << 20;
    constexpr int kClients = 12;
    morva::Settings::set("servers.maxHeldBytes", std::to_string(4 * kBody));
    HttpServer server;
    const std::string body(kBody - 1, 'b');
    const std::string head =
        "POST /missing HTTP/1.1\r\nHost: loopback\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
    // Those that leave first give back what they held, by the time a later request is answered.
    for (int i = 0; i < 4; ++i) {
        RawClient leaving(server.Port());
        ASSERT_TRUE(leaving.Write(head));
    }
    RawClient later(server.Port());
    ASSERT_TRUE(later.Write("GET /missing HTTP/1.1\r\nHost: loopback\r\n\r\n") && later.ReadUntil("HTTP/1.1 404"));
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto& client = *clients.emplace_back(std::make_unique<RawClient>(server.Port()));
        ASSERT_TRUE(client.Write(
            "POST /missing HTTP/1.1\r\nHost: loopback\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n"));
        // A refused one may be closed before its body is through.
        (void)client.Write(body);
    }
    std::map<std::string, int> answers;
    for (const auto& client : clients) {
        (void)client->Write("b");
        EXPECT_TRUE(client->AwaitClose());
        ++answers[client->Read().substr(0, std::string_view("HTTP/1.1 404").size())];
    }
    EXPECT_GE(answers["HTTP/1.1 503"], kClients - 4) << "held: " << answers["HTTP/1.1 404"];
    EXPECT_GE(answers["HTTP/1.1 404"], 1);
    EXPECT_EQ(answers["HTTP/1.1 503"] + answers["HTTP/1.1 404"], kClients);
}

// What a connection holds is what came of its body, not what it declared: connections that declare long bodies and
// send none take no room from a request that comes whole; a declared length past the limit of one request still
// closes its connection at once.
TEST_F(ServerLimitsTest, AnHttpServerHoldsWhatCameOfABodyNotWhatWasDeclared) {
    constexpr std::size_t kHeld = 4 << 20;
    // Three of them declare nearly all that the server may hold.
    constexpr std::size_t kDeclared = kHeld / 3 - (16 << 10);
    constexpr std::size_t kBody = 256 << 10;
    morva::Settings::set("servers.maxHeldBytes", std::to_string(kHeld));
    morva::Settings::set("servers.maxRequestBodyBytes", std::to_string(2 * kDeclared));
    HttpServer server;
    const auto post = [](std::size_t length) {
        return "POST /missing HTTP/1.1\r\nHost: loopback\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    };
    std::vector<std::unique_ptr<RawClient>> declaring;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(declaring.emplace_back(std::make_unique<RawClient>(server.Port()))->Write(post(kDeclared)));
    }
    RawClient normal(server.Port());
    ASSERT_TRUE(normal.Write(post(kBody) + std::string(kBody, 'b')));
    EXPECT_TRUE(normal.AwaitClose());
    EXPECT_THAT(normal.Read(), testing::StartsWith("HTTP/1.1 404"));
    RawClient tooLong(server.Port());
    ASSERT_TRUE(tooLong.Write(post(2 * kDeclared + 1)));
    EXPECT_TRUE(tooLong.AwaitClose());
}

// A reply that its client does not take is held within what the server may hold, and closes after the idle time,
// which gives back what it held. The hold is shown by a server whose idle time no load on the machine passes.
TEST_F(ServerLimitsTest, AnHttpReplyThatItsClientDoesNotTakeClosesAfterTheIdleTime) {
    constexpr std::size_t kReply = 8 << 20;
    morva::Settings::set("servers.maxHeldBytes", std::to_string(kReply + kReply / 2));
    const std::string get = "GET /avatar HTTP/1.1\r\nHost: loopback\r\n\r\n";
    // A server with that idle time, and a client that asked it for a reply and reads none of it.
    const auto holdAReply = [&](const std::string& idleMs) {
        morva::Settings::set("servers.idleMs", idleMs);
        auto server = std::make_unique<HttpServer>();
        server->Answer("/avatar", {.body = std::string(kReply, 'a')});
        auto neverReads = std::make_unique<RawClient>(1024);
        EXPECT_TRUE(neverReads->Connect(server->Port()) && neverReads->Write(get));
        EXPECT_TRUE(test::WaitUntil([&] { return server->Requests().size() == 1; }));
        return std::pair(std::move(server), std::move(neverReads));
    };
    const auto answer = [&](HttpServer& server) {
        RawClient later(server.Port());
        return later.Write(get) && later.AwaitClose() ? later.Read() : "";
    };
    {
        SCOPED_TRACE("held");
        const auto [server, neverReads] = holdAReply(std::to_string(morva::Settings::kLongestMilliseconds));
        EXPECT_THAT(answer(*server), testing::StartsWith("HTTP/1.1 503")) << "the unread reply is not held";
    }
    {
        SCOPED_TRACE("closed");
        const auto [server, neverReads] = holdAReply("500");
        // Once the idle time is over, the reply that was not taken has closed, and the next is served whole.
        EXPECT_TRUE(test::WaitUntil([&] {
            const std::string reply = answer(*server);
            return reply.starts_with("HTTP/1.1 200") && reply.size() > kReply;
        }));
        EXPECT_TRUE(neverReads->AwaitClose()) << "the reply that was not taken stays open";
    }
}

// Bodies that come, far more than the process may have, within what the server may hold: an allocation fails, which
// fails its request at once with 500, and the server goes on. So too for a chunked body, whose length nobody declared.
// None of the connections is idle for as long as the server waits, however slowly a loaded machine sends the bodies,
// so that no memory is given back before the allocation fails; the test waits for the refusal and then ends them.
TEST_F(ServerLimitsTest, AnHttpRequestThatTheProcessHasNoMemoryForFailsAndTheServerGoesOn) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "no bound of the address space holds here";
    }
    constexpr std::size_t kPiece = 1 << 20;
    constexpr std::size_t kPieces = 60;
    constexpr std::size_t kRoom = 200 << 20;
    constexpr int kClients = 6;
    const std::string piece(kPiece, 'b');
    const std::string chunk = (std::ostringstream() << std::hex << kPiece).str() + "\r\n" + piece + "\r\n";
    const struct {
        const char* what;
        std::string head;
        const std::string& piece;
    } cases[] = {
        {"a declared length", "Content-Length: " + std::to_string(kPiece * kPieces + 1), piece},
        {"chunked", "Transfer-Encoding: chunked", chunk},
    };
    for (const auto& [what, head, bodyPiece] : cases) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
            morva::Settings::set("servers.maxHeldBytes", std::to_string(morva::Settings::kMostHeldBytes));
            morva::Settings::set("servers.idleMs", std::to_string(morva::Settings::kLongestMilliseconds));
            HttpServer server;
            std::vector<std::unique_ptr<RawClient>> clients;
            for (int i = 0; i < kClients; ++i) {
                auto& client = *clients.emplace_back(std::make_unique<RawClient>(server.Port()));
                // None sends its whole body.
                bool sent = client.Write("POST /missing HTTP/1.1\r\nHost: loopback\r\n" + head + "\r\n\r\n");
                for (std::size_t n = 0; sent && n < kPieces; ++n) {
                    sent = client.Write(bodyPiece);
                }
            }
            const bool isRefused = test::WaitUntil([&] {
                return std::ranges::any_of(
                    clients, [](const auto& client) { return client->ReadWhatCame().starts_with("HTTP/1.1 500"); });
            });
            clients.clear();
            RawClient later(server.Port());
            return isRefused && later.Write("GET /missing HTTP/1.1\r\nHost: loopback\r\n\r\n") &&
                   later.ReadUntil("HTTP/1.1 404");
        }));
    }
}

// Clients that never sign in and send frames that never end take only their share of what a table server may hold:
// past it their connections close, and a signed-in player still sends a long frame.
TEST_F(ServerLimitsTest, ATableServerClosesConnectionsPastWhatThoseNotSignedInMayHoldTogether) {
    constexpr std::size_t kPart = 600 << 10;
    constexpr int kClients = 8;
    morva::Settings::set("servers.maxHeldBytes", std::to_string(4 << 20));
    morva::Settings::set("servers.unsignedConnectionsPercent", "50");
    morva::Settings::set("servers.maxUnsignedFrameBytes", std::to_string(1 << 20));
    TableServer server;
    server.Answer("ping", R"({"status":0})");
    const std::string ping = TableFrame("ping");
    const std::string pong = morva::base64Encode(R"({"ret":"ping","sn":1,"data":{"status":0}})");
    RawClient player(server.Port());
    ASSERT_TRUE(player.Write(TableFrame("auth")) &&
                player.ReadUntil(morva::base64Encode(R"({"ret":"auth","sn":1,"data":{"status":0}})")));
    const std::string unending(kPart, 'A');
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto& client = *clients.emplace_back(std::make_unique<RawClient>(server.Port()));
        (void)client.Write(unending);
    }
    EXPECT_TRUE(player.Write(TableFrame("ping", R"({"pad":")" + std::string(kPart, 'p') + R"("})")) &&
                player.ReadUntil(pong));
    int closed = 0;
    for (const auto& client : clients) {
        closed += client->Write(std::string(1, '\0') + ping) && client->ReadUntil(pong) ? 0 : 1;
    }
    EXPECT_GE(closed, kClients / 2);
    EXPECT_LT(closed, kClients) << "none held";
}

// Before its "auth" is accepted a client has only short commands to send, over TCP or WebSocket.
TEST_F(ServerLimitsTest, ATableFrameFromAConnectionThatHasNotSignedInIsShort) {
    constexpr std::size_t kLong = 100 << 10;
    TableServer server;
    server.Answer("ping", R"({"status":0})");
    const std::string pong = morva::base64Encode(R"({"ret":"ping","sn":1,"data":{"status":0}})");
    const std::string longPing = TableFrame("ping", R"({"pad":")" + std::string(kLong, 'p') + R"("})");
    RawClient stranger(server.Port());
    (void)stranger.Write(longPing);
    EXPECT_TRUE(stranger.AwaitClose());
    RawClient player(server.Port());
    ASSERT_TRUE(player.Write(TableFrame("auth")) &&
                player.ReadUntil(morva::base64Encode(R"({"ret":"auth","sn":1,"data":{"status":0}})")));
    EXPECT_TRUE(player.Write(longPing) && player.ReadUntil(pong));
}

// While no descriptor is free, an accept fails at once; the servers try again now and then, and take the connection
// once one is free.
TEST_F(ServerLimitsTest, AtTheDescriptorLimitAServerWaitsAndThenServes) {
    const auto failedAccepts = [] {
        return std::ranges::count_if(morva::recentErrorLines(),
                                     [](const std::string& line) { return line.starts_with("cannot accept"); });
    };
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        // One whole exchange and the cause of a failed accept first, so that each type that the server's thread
        // meets has been met before the descriptors run out: the undefined-behaviour sanitizer needs a descriptor to
        // look at an object of a type that it has not met.
        RawClient warmUp;
        ASSERT_TRUE(warmUp.Connect(port) && warmUp.Write(kind.request));
        ASSERT_TRUE(warmUp.ReadUntil(kind.answer));
        EXPECT_FALSE(std::generic_category().message(EMFILE).empty());
        // Its socket is made before the descriptors run out; the server's side of it is not.
        RawClient client;
        morva::forgetRecentErrorLines();
        LoweredDescriptorLimit lowered(LowestFreeDescriptor());
        ASSERT_TRUE(lowered.IsLowered());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.Connect(port));
        EXPECT_TRUE(test::WaitUntil([&] { return failedAccepts() >= 1; }));
        std::this_thread::sleep_for(3 * kAcceptPause);  // room for a few tries
        lowered.Restore();
        ASSERT_TRUE(client.Write(kind.request));
        EXPECT_TRUE(client.ReadUntil(kind.answer));
        // The tries that followed the first are counted in one line once they are over.
        std::string counted;
        EXPECT_TRUE(test::WaitUntil([&] {
            for (const std::string& line : morva::recentErrorLines()) {
                counted = line.find(": it failed ") != std::string::npos ? line : counted;
            }
            return !counted.empty();
        }));
        unsigned long more = 0;
        long long overMs = 0;
        ASSERT_EQ(std::sscanf(counted.c_str() + counted.find(": it failed "), ": it failed %lu more times over %lld ms",
                              &more, &overMs),
                  2)
            << counted;
        EXPECT_GE(more, 1U);
        EXPECT_LE(more, static_cast<unsigned long>((std::chrono::steady_clock::now() - start) / kAcceptPause))
            << "it tried again at once";
        EXPECT_EQ(failedAccepts(), 2) << "the first and the count";
    }
}

// At the descriptor limit, a connection that has sent nothing closes so that a new one is taken; when there is none
// (the test above), the server waits.
TEST_F(ServerLimitsTest, AtTheDescriptorLimitAServerClosesAConnectionThatHasSentNothingForANewOne) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The new connection takes the one descriptor that the close frees, and the table server's then meets a type
        // that the undefined-behaviour sanitizer needs a descriptor of its own to check, however it was met before.
        if (kSanitized && std::string_view(kind.name) == "table server") {
            continue;
        }
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        RawClient silent(port);
        // Taken after the silent one; it meets each type before the descriptors run out (see the test above).
        RawClient warmUp;
        ASSERT_TRUE(warmUp.Connect(port) && warmUp.Write(kind.request));
        ASSERT_TRUE(warmUp.ReadUntil(kind.answer));
        // Else the descriptor of its end in the server could be freed only after the limit is set below.
        ASSERT_TRUE(!kind.closesAfterItsAnswer || warmUp.AwaitClose());
        // The server may pause after the close, and logs the cause of its failed accept.
        EXPECT_FALSE(std::generic_category().message(EMFILE).empty());
        RawClient client;
        LoweredDescriptorLimit lowered(LowestFreeDescriptor());
        ASSERT_TRUE(lowered.IsLowered());
        ASSERT_TRUE(client.Connect(port));
        const bool isAnswered = client.Write(kind.request) && client.ReadUntil(kind.answer);
        lowered.Restore();
        EXPECT_TRUE(isAnswered);
        EXPECT_TRUE(silent.AwaitClose());
    }
}

// The descriptor that a close frees may be one that the limit does not allow, or taken again first: after its wait the
// server closes the next connection that has sent nothing, until the new one is taken.
TEST_F(ServerLimitsTest, AtTheDescriptorLimitAServerClosesSilentConnectionsUntilANewOneCanBeTaken) {
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto connectAndAwaitItsAccept = [&](RawClient& client, std::uint16_t port) {
        const auto before = openDescriptors();
        return client.Connect(port) && test::WaitUntil([&] { return openDescriptors() > before; });
    };
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // See the test above.
        if (kSanitized && std::string_view(kind.name) == "table server") {
            continue;
        }
        std::uint16_t port = 0;
        const auto server = kind.start(port);
        RawClient warmUp;
        ASSERT_TRUE(warmUp.Connect(port) && warmUp.Write(kind.request));
        ASSERT_TRUE(warmUp.ReadUntil(kind.answer));
        ASSERT_TRUE(!kind.closesAfterItsAnswer || warmUp.AwaitClose());
        EXPECT_FALSE(std::generic_category().message(EMFILE).empty());  // its type met too (see the tests above)
        // The first silent connection's descriptors lie above four that are then freed: the second's and the new
        // one's take three of them, and the limit is set at the fourth. A sanitizer's runtime, with descriptors of its
        // own, may leave the new one a free descriptor at once; it is answered all the same.
        int holes[4];
        for (int& hole : holes) {
            hole = ::dup(0);
        }
        RawClient high;
        ASSERT_TRUE(connectAndAwaitItsAccept(high, port));
        for (const int hole : holes) {
            ::close(hole);
        }
        RawClient low;
        ASSERT_TRUE(connectAndAwaitItsAccept(low, port));
        RawClient client;
        LoweredDescriptorLimit lowered(holes[3]);
        ASSERT_TRUE(lowered.IsLowered());
        // The descriptors are not always given in that order: one below the limit that is free all the same, which
        // would take the new connection at once, is taken here.
        std::vector<int> strays;
        for (int descriptor = ::dup(0); descriptor >= 0; descriptor = ::dup(0)) {
            strays.push_back(descriptor);
        }
        ASSERT_TRUE(client.Connect(port));
        const bool isAnswered = client.Write(kind.request) && client.ReadUntil(kind.answer);
        lowered.Restore();
        for (const int descriptor : strays) {
            ::close(descriptor);
        }
        EXPECT_TRUE(isAnswered);
        EXPECT_TRUE(high.AwaitClose());
    }
}

// The servers of one process share its descriptors. A flood of idle connections to one of them, far past what the
// process may open, takes no more than that server's share: the flooded server closes its quietest to take a new
// client, and each of the others answers as it would without the flood, long before any connection falls idle.
TEST_F(ServerLimitsTest, AFloodOfOneServerPastTheDescriptorsLeavesEveryServerRoomToAnswer) {
    constexpr rlim_t kDescriptors = 256;
    constexpr int kFlood = 3 * kDescriptors;
    int ports[2];
    int release[2];
    ASSERT_EQ(::pipe(ports), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Before any thread: the servers' threads run in the child.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ports[0]);
        ::close(release[1]);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = kDescriptors;
        bool isStarted = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
        {
            std::vector<std::shared_ptr<void>> servers;
            for (const Kind& kind : Kinds()) {
                std::uint16_t port = 0;
                servers.push_back(kind.start(port));
                isStarted = isStarted && ::write(ports[1], &port, sizeof port) == sizeof port;
            }
            char done = 0;
            (void)!::read(release[0], &done, 1);
        }
        ::_exit(isStarted ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ASSERT_GT(child, 0);
    ::close(ports[1]);
    ::close(release[0]);
    const std::vector<Kind> kinds = Kinds();
    std::vector<std::uint16_t> portOf(kinds.size());
    for (std::uint16_t& port : portOf) {
        ASSERT_EQ(::read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    }
    // This side holds the flood's ends.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < kFlood + kDescriptors) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, kFlood + kDescriptors);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    for (std::size_t flooded = 0; flooded < kinds.size(); ++flooded) {
        SCOPED_TRACE(std::string(kinds[flooded].name) + " flooded");
        std::vector<std::unique_ptr<RawClient>> flood;
        for (int i = 0; i < kFlood; ++i) {
            flood.push_back(std::make_unique<RawClient>(portOf[flooded]));
        }
        // The flooded server first, which then has taken the whole flood, as it takes its connections in turn.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::size_t kind = (flooded + i) % kinds.size();
            SCOPED_TRACE(kinds[kind].name);
            RawClient client(portOf[kind]);
            ASSERT_TRUE(client.Write(kinds[kind].request));
            EXPECT_TRUE(client.ReadUntil(kinds[kind].answer));
        }
    }
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS);
}

}  // namespace
}  // namespace desktop
