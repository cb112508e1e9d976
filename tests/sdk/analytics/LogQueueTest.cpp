// The two log queues, from the recording call to the server.
#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "desktop/servers/LogService.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UserDefault.h"
#include "platform/json/ObjectBuilder.h"
#include "tests/support/Emulator.h"
#include "tests/support/Killed.h"
#include "tests/support/SdkAppTest.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using Texts = std::vector<std::string>;

// Holds the keys of everyday events, and the cap given to StartApp applies to it: a record over
// the cap pushes out the oldest one with its key.
constexpr char kCapped[] = "BackendLogHandler.StorageKeyList";
// Holds the keys of money events and account creations. It is sent before kCapped, so its events
// overtake older ones there.
constexpr char kUncapped[] = "BackendLogHandler.StorageKeyListEx";
constexpr char kGameLogs[] = "GameLogHandler.StorageKeyList";

// Reads the list as it was saved, not through a handler. Text that does not parse is read as an
// empty document, and an element that is no string still takes a place, as an empty key.
Texts StoredKeys(const char* list) {
    Texts keys;
    const json::Document stored = json::Parse(OrbekStorage::userDefaultLoad(list)).value_or(json::Document());
    std::ranges::transform(json::Elements(stored), std::back_inserter(keys),
                           [](const json::Value& key) { return json::TextOr(key, ""); });
    return keys;
}

// Replaces each key by its record in place, so the order is the list's own. A key whose record is
// gone gives an empty string and is not left out.
Texts StoredRecords(const char* list) {
    Texts records = StoredKeys(list);
    std::ranges::transform(records, records.begin(), OrbekStorage::load);
    return records;
}

// The keys of the records in the SDK's database, which is closed.
Texts DatabaseKeys() {
    Texts keys;
    sqlite3* database = nullptr;
    const std::string path = DeviceInfoUtil::getAppPath() + "/app.db";
    // Read-only also means that SQLite does not create the file: a missing database fails here
    // instead of passing as one without records.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(database, "SELECT key FROM data", -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite owns this text and may free it at the next step, so it has to be copied into the
        // string now.
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return keys;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Every write of the SDK's storage from the n-th on fails, until it goes.
class FailingDisk {
public:
    // With from 3, writes 1 and 2 return 0 and succeed, and write 3 and those after it return the
    // error. With from 1 no write succeeds.
    FailingDisk(int from, int error) {
        OrbekStorage::setWriteFault(
            [this, from, error](const std::string& /*key*/) { return ++m_writes >= from ? error : 0; });
    }
    // The hook holds this object's address, so a copy would count in the wrong object, and its end
    // would remove the hook of the first.
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
    ~FailingDisk() { OrbekStorage::setWriteFault({}); }

private:
    // Atomic, so that the count holds whichever thread of the storage does the writing.
    std::atomic<int> m_writes = 0;
};

void SendLog(GameLogHandler& log, int number) {
    json::Value document(number);
    log.sendLog("c", document);
    // sendLog takes the value out of the caller's document and leaves null behind, so a document
    // cannot be sent twice.
    EXPECT_TRUE(document.IsNull());
}

class LogQueueTest : public test::SdkAppTest {
protected:
    LogQueueTest() {
        // The table is uneven on purpose of the lookups: one element is no object, code 1 comes
        // twice, where the first type, 1, wins, and the last entry has no code and is found under
        // code 0 with type 5.
        WriteSetting("items", R"({"ItemList":[3,{"ItemCode":1,"ItemType":1},{"ItemCode":2,"ItemType":2},)"
                              R"({"ItemCode":1,"ItemType":2},{"ItemType":5}]})");
    }

    // A maxCount of -1 sets no cap. The default level is the enumerator with value 0.
    std::shared_ptr<GameLogHandler> StartGameLog(int maxCount = -1, GameLogHandler::NET_TYPE level = {}) {
        return m_sdk->createGameLog(m_client, kKey, "app.db", true, 1, level, maxCount, 0);
    }

    void LogIn() {
        m_client->deviceLogin(NoteResult());
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_THAT(Await(), ElementsAre("Success"));
    }

    // Lets the queues send all that they hold.
    [[nodiscard]] static bool Drain() {
        // Looks only at the three sending lists. Events that were set aside do not hold it up, and
        // neither does a game log that is on its way without having been stored.
        return TickUntil([] {
            return StoredKeys(kCapped).empty() && StoredKeys(kUncapped).empty() && StoredKeys(kGameLogs).empty();
        });
    }

    // The member pointer picks the field to collect, so the same helper gives the documents or,
    // with Entry::command, the command names, in order of arrival.
    [[nodiscard]] Texts Arrived(
        std::string desktop::LogService::Entry::*field = &desktop::LogService::Entry::document) const {
        Texts texts;
        std::ranges::transform(m_service.Entries(), std::back_inserter(texts),
                               [=](const auto& entry) { return entry.*field; });
        return texts;
    }

    // Sees only the requests that no prepared answer took: a log refused through AnswerOnce is
    // missing from Arrived, though m_server.Commands counts it.
    desktop::LogService m_service{m_server};
};

TEST_F(LogQueueTest, EventsRecordedWhileTheServerIsDownArriveOnceAfterARestart) {
    StartApp();
    m_client->setCredentials({"none", "token", "key"});
    // Must be set before the first event, whose recording starts a send at once. This loses that
    // request, so the event has to stay in the list.
    m_server.Http().AnswerOnce("/command", {.fault = desktop::HttpServer::Fault::Drop});
    m_log->setSendState();
    m_log->sendCoinBalance(1, 2);
    m_log->apiGameStart("n", "o", "Male", 0, 0, 1, 2, 3, 4);
    m_log->apiGameExit();
    const std::string order = m_log->sendGameConsume("v", "d", "s", "m", "{}");
    m_log->sendItemBalance(1, 2);
    // The item table decides what is recorded: code 1 has type 1 and gives a get_coin event, code
    // 2 has type 2 and gives a get_item event, and 99 is in no entry and gives nothing.
    for (const int code : {1, 2, 99}) {
        m_log->sendGCGet(order, code, 5, 6);
    }
    m_log->sendStage(1, 2, 3);
    m_log->sendGameFailureConsume("d", "s", "m", "e", "why", "{}");
    m_log->sendCoinLog(1, 2, 3, 4, 5);
    m_log->sendItemLog(1, 2, 3, 4, 5, 6, 7, 8, "m");
    m_log->sendItemUpgradeLog(1, 2, 3);
    m_log->sendCustomEvent(1, "");
    ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() == SendState::Ready; }));
    // Taken while the events are still waiting, so that the end of the test can look for the
    // record behind a key that has left the list.
    const Texts keys = StoredKeys(kCapped);
    m_sdk->release();

    StartApp();
    LogIn();
    ASSERT_TRUE(Drain());
    // The whole uncapped list comes first and then the capped one, each in its order of recording.
    // That is why the coin balance, recorded before the purchases, arrives after them.
    EXPECT_THAT(Arrived(&desktop::LogService::Entry::command),
                ElementsAre("log/send_account_create", "store/send_game_consume", "store/send_game_consume_get_coin",
                            "store/send_game_consume_get_item", "store/send_game_failure_consume",
                            "log/send_coin_balance", "player/send_session_active", "player/send_session_length",
                            "log/send_item_balance", "log/send_stage", "log/send_coin_log", "log/send_item_log",
                            "log/send_item_upgrade_log", "log/send_custom_event"));
    // The events were recorded under the user "none", yet they arrive with the ID of the account
    // that logged in after the restart.
    EXPECT_THAT(Arrived(), testing::Each(HasSubstr(R"("UserID":10001)")));
    // Ending an event removes its record as well as its key; a record left behind would stay in
    // the database with nothing to name it.
    EXPECT_EQ(OrbekStorage::load(keys.at(0)), "");
}

// The money events are on the disk as soon as they are recorded.
TEST_F(LogQueueTest, AMoneyEventRecordedJustBeforeAKillIsSentAfterTheRestart) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    // The child dies inside the lambda without a release or a flush, so what the parent finds was
    // written during sendGameConsume itself.
    ASSERT_TRUE(test::DiesOfKill([&] {
        StartApp();
        m_log->sendGameConsume("v", "d", "s", "m", "{}");
        test::KillThisProcess();
    }));
    StartApp();
    // Checked before the login, while nothing can be sent, so that it shows the stored state and
    // not the result of a send.
    EXPECT_THAT(StoredRecords(kUncapped), ElementsAre(HasSubstr(R"("Collection":"GameConsume")")));
    LogIn();
    ASSERT_TRUE(Drain());
    EXPECT_THAT(Arrived(&desktop::LogService::Entry::command), ElementsAre("store/send_game_consume"));
}

// Only the server's acceptance sends an event; an answer that refuses it, or that is none, keeps it first, to be sent
// again after a wait that doubles, until after analytics.maxSendAttempts such answers it is set aside and the queue
// goes on. No answer at all, as when the network is down, is not counted.
TEST_F(LogQueueTest, AnEventThatTheServerDoesNotAcceptIsSentABoundedNumberOfTimes) {
    morva::Settings::set("analytics.maxSendAttempts", "3");
    morva::Settings::set("analytics.retrySeconds", "2");
    StartApp(-1, 0);
    GiveCredentials(*m_client);
    m_log->setSendState();
    const auto answer = [&](std::string_view cmdData) {
        m_server.Http().AnswerOnce("/command",
                                   desktop::CommandServer::Encoded(R"({"cmd_data":)" + std::string(cmdData) + "}"));
    };
    // Counts each request that reached the server, including those refused or dropped, unlike
    // Arrived.
    const auto sent = [&] { return m_server.Commands("send_coin_balance").size(); };
    // None of these carries a status of 0 inside cmd_data, which is what acceptance takes. The
    // fifth has its 0 outside cmd_data and so is refused too.
    const std::pair<const char*, desktop::HttpServer::Response> refusals[] = {
        {"a refusal", desktop::CommandServer::Encoded(R"({"cmd_data":{"status":1}})")},
        {"a server's error", desktop::CommandServer::Encoded(R"({"cmd_data":{"status":503,"msg":"busy"}})")},
        {"a word", desktop::CommandServer::Encoded(R"({"cmd_data":"no"})")},
        {"no status", desktop::CommandServer::Encoded(R"({"cmd_data":{}})")},
        {"no cmd_data", desktop::CommandServer::Encoded(R"({"status":0})")},
        {"a body that is no JSON", {.body = "<html>"}},
        {"an HTTP 500", {.status = 500}},
    };
    // Each round records a new event and refuses it once. Seven refusals in a row set nothing
    // aside, since the limit of 3 is counted for each event and not for the queue.
    for (const auto& [what, refusal] : refusals) {
        SCOPED_TRACE(what);
        m_server.Http().AnswerOnce("/command", refusal);
        m_log->sendCoinBalance(1, 1);
        ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() == SendState::Ready; }));
        EXPECT_THAT(StoredRecords(kCapped), ElementsAre(HasSubstr(R"("CoinCode":1)")));
        // One refusal costs the first wait, 2 s, so this call makes the event due again.
        m_log->update(2);
        ASSERT_TRUE(Drain());
    }

    // No answer at all counts as a refusal does.
    const std::size_t before = sent();
    answer(R"({"status":1})");
    m_log->sendCoinBalance(1, 1);
    ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() == SendState::Ready; }));
    const std::string refused = StoredKeys(kCapped).at(0);
    // The refusal above was send 1. After 2 s comes send 2, which is dropped and doubles the wait;
    // after 4 s comes send 3, also dropped, which reaches the limit of 3 and sets the event aside.
    for (const float wait : {2.0F, 4.0F}) {
        m_server.Http().AnswerOnce("/command", {.fault = desktop::HttpServer::Fault::Drop});
        // Recording another event during the wait must not start a send, or the waiting event
        // would lose its place or its pause.
        m_log->sendCoinBalance(wait == 2 ? 2 : 3, 1);
        // Stops one second short, at 1 of 2 s and then at 3 of 4 s, so that the update(1) below is
        // exactly what ends the wait.
        m_log->update(wait - 1);
        EXPECT_EQ(m_log->getSendState(), SendState::Ready) << "it waits " << wait << " s";
        testing::internal::CaptureStderr();
        m_log->update(1);
        // Waits for any state but Sending, since the queue pauses after send 2 but goes on to the
        // next event after send 3.
        ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() != SendState::Sending; }));
        const std::string line = testing::internal::GetCapturedStderr();
        if (wait == 2) {
            EXPECT_EQ(line, "");
        } else {
            EXPECT_EQ(line,
                      "cannot send the log " + refused +
                          ": it was sent 3 times and not accepted, the last time with no answer; it is set aside in "
                          "BackendLogHandler.StorageKeyList.SetAside until the next start\n");
        }
    }
    ASSERT_TRUE(Drain());
    EXPECT_EQ(sent(), before + 5) << "the refused one, sent twice more unanswered, and the two behind it";
    EXPECT_FALSE(OrbekStorage::load(refused).empty()) << "set aside";
    // The seven events with code 1 are those of the loop, each accepted at its second send. The
    // eighth with that code was set aside and is absent.
    EXPECT_THAT(Arrived(),
                ElementsAre(HasSubstr(R"("CoinCode":1)"), HasSubstr(R"("CoinCode":1)"), HasSubstr(R"("CoinCode":1)"),
                            HasSubstr(R"("CoinCode":1)"), HasSubstr(R"("CoinCode":1)"), HasSubstr(R"("CoinCode":1)"),
                            HasSubstr(R"("CoinCode":1)"), HasSubstr(R"("CoinCode":2)"), HasSubstr(R"("CoinCode":3)")));
}

// The disk fails from each step of storing a money event and of ending it on: an event that the storage cannot take
// stays in memory, unsent, with one line, and is stored again until the disk heals. Each is sent once, and no record is
// left that no list names.
TEST_F(LogQueueTest, AMoneyEventRecordedWhileTheDiskFailsIsSentOnceItHeals) {
    StartApp(-1, 0);
    GiveCredentials(*m_client);
    m_log->setSendState();
    const auto sent = [&] { return m_server.Commands("send_game_consume").size(); };
    std::size_t events = 0;
    for (const int error : {EIO, ENOSPC}) {
        // Writes 1 and 2 store the event, and writes 3 and 4 end it once it is accepted. A failure
        // from 1 or 2 on holds the event back; from 3 or 4 on it is sent while the disk still
        // fails.
        for (const int step : {1, 2, 3, 4}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + " from write " + std::to_string(step));
            {
                const FailingDisk disk(step, error);
                testing::internal::CaptureStderr();
                m_log->sendGameConsume("v", "d", "s", "m", "{}");
                ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() != SendState::Sending; }));
                // Gives the queue three chances to store the event again. They fail as well, but
                // must not add a line to the one already written.
                for (int second = 0; second < 3; ++second) {
                    m_log->update(1);
                }
                const std::string lines = testing::internal::GetCapturedStderr();
                EXPECT_EQ(Count(lines, "cannot store a log in BackendLogHandler.StorageKeyListEx: "), step <= 2 ? 1 : 0)
                    << lines;
                EXPECT_EQ(sent(), step <= 2 ? events : events + 1);
            }
            ++events;
            // The disk works again here. A held event must now go out, and one that was already
            // accepted must only be removed, without a second send.
            ASSERT_TRUE(TickUntil([&] { return sent() == events && StoredKeys(kUncapped).empty(); }));
        }
    }
    ASSERT_TRUE(Drain());
    // DatabaseKeys needs the database closed, and a late duplicate would have reached the server
    // by now and show in the total.
    StopApp();
    EXPECT_EQ(sent(), events);
    // The lists are empty at this point, so a key found here would be a record that no list names.
    EXPECT_THAT(DatabaseKeys(), IsEmpty());
}

// Set aside after analytics.maxSendAttempts refusals, in a list of at most analytics.maxSetAside, whose oldest goes
// with its record; the next start sends them again, counted afresh.
TEST_F(LogQueueTest, EventsSetAsideAreSentAgainAfterTheNextStart) {
    // With a limit of 1 the first refusal sets an event aside at once, so each round leaves the
    // sending list empty for the next.
    morva::Settings::set("analytics.maxSendAttempts", "1");
    morva::Settings::set("analytics.maxSetAside", "2");
    StartApp(-1, 0);
    GiveCredentials(*m_client);
    m_log->setSendState();
    Texts keys;
    testing::internal::CaptureStderr();
    for (const int coin : {1, 2, 3}) {
        m_server.Http().AnswerOnce("/command", desktop::CommandServer::Encoded(R"({"cmd_data":{"status":1}})"));
        m_log->sendCoinBalance(coin, 1);
        // An event stays in the list while it is on its way, and the earlier ones are set aside by
        // now, so the first key is that of the event just recorded.
        keys.push_back(StoredKeys(kCapped).at(0));
        ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() != SendState::Sending; }));
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("the list BackendLogHandler.StorageKeyList.SetAside holds its most, 2 logs: its oldest, " +
                          keys[0] + ", is dropped\n"));
    EXPECT_THAT(StoredKeys(kCapped), IsEmpty());
    // With room for 2, events 1 and 2 fit and event 3 pushes out event 1, which leaves keys 1 and
    // 2 of the vector, in order.
    EXPECT_EQ(StoredKeys("BackendLogHandler.StorageKeyList.SetAside"), Texts(keys.begin() + 1, keys.end()));
    EXPECT_EQ(OrbekStorage::load(keys[0]), "");

    StartApp();
    // The start itself empties the set-aside list; this is checked before the login, so sending
    // has no part in it.
    EXPECT_THAT(StoredKeys("BackendLogHandler.StorageKeyList.SetAside"), IsEmpty());
    LogIn();
    ASSERT_TRUE(Drain());
    EXPECT_THAT(Arrived(), ElementsAre(HasSubstr(R"("CoinCode":2)"), HasSubstr(R"("CoinCode":3)")));
    StopApp();
    EXPECT_THAT(DatabaseKeys(), IsEmpty());
}

// Money events that are set aside are all kept, whatever analytics.maxSetAside says, as their list keeps them all.
TEST_F(LogQueueTest, MoneyEventsSetAsideAreAllKeptAndSentAfterTheNextStart) {
    morva::Settings::set("analytics.maxSendAttempts", "1");
    morva::Settings::set("analytics.maxSetAside", "2");
    StartApp(-1, 0);
    GiveCredentials(*m_client);
    m_log->setSendState();
    for (int event = 0; event < 3; ++event) {
        m_server.Http().AnswerOnce("/command", desktop::CommandServer::Encoded(R"({"cmd_data":{"status":1}})"));
        m_log->sendGameConsume("v", "d", "s", "m", "{}");
        ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() != SendState::Sending; }));
    }
    // Under the same limit of 2 the capped list would hold two here.
    EXPECT_THAT(StoredKeys("BackendLogHandler.StorageKeyListEx.SetAside"), SizeIs(3));

    StartApp();
    LogIn();
    ASSERT_TRUE(Drain());
    EXPECT_THAT(Arrived(), ElementsAre(HasSubstr("GameConsume"), HasSubstr("GameConsume"), HasSubstr("GameConsume")));
    StopApp();
    EXPECT_THAT(DatabaseKeys(), IsEmpty());
}

// A game log that could not go at once has had one of its analytics.maxSendAttempts sends.
TEST_F(LogQueueTest, ARefusedDirectGameLogIsSentTheBoundedNumberOfTimesInAll) {
    morva::Settings::set("analytics.maxSendAttempts", "2");
    StartApp();
    auto gameLog = StartGameLog();
    LogIn();
    // Only a queue that is ready sends a game log directly. Without this wait the log would be
    // stored first, and the direct send would not be tested.
    ASSERT_TRUE(TickUntil([&] { return gameLog->getSendState() == SendState::Ready; }));
    const desktop::HttpServer::Response refusal = desktop::CommandServer::Encoded(R"({"cmd_data":{"status":1}})");
    // This answer stays in force for later requests too, so both the direct send and the one from
    // the list are refused.
    m_server.Http().Answer("/command", refusal);
    SendLog(*gameLog, 1);
    ASSERT_TRUE(TickUntil([&] { return !StoredKeys("GameLogHandler.StorageKeyList.SetAside").empty(); }));
    EXPECT_THAT(m_server.Commands("send_log"), SizeIs(2));
}

TEST_F(LogQueueTest, DamagedRecordsAreDroppedAndSoundOnesSent) {
    StartApp();
    // The first five have no usable collection: they are empty, broken, no object, or name a
    // collection that is a number or unknown. The last is sound apart from its network number.
    for (const char* record : {"", "{", "[]", R"({"Collection":7})", R"({"Collection":"Other"})",
                               R"({"Network":999,"UserID":5,"Collection":"Stage"})"}) {
        m_log->storeBackendLog(record);
    }
    // Cutting the first character removes the list's own bracket, so the result is one array: a
    // number, a key without a record, then the six real keys.
    OrbekStorage::userDefaultSave(kCapped, R"([1,"gone",)" + OrbekStorage::userDefaultLoad(kCapped).substr(1));
    // An object in place of the list. The event stored after the restart must still find a working
    // list.
    OrbekStorage::userDefaultSave(kUncapped, R"({"no":"list"})");
    StartApp();
    m_log->storeGCGC(R"({"Collection":"GameConsumeGetCoin"})");
    LogIn();
    ASSERT_TRUE(Drain());
    // The unusable network 999 was replaced by 2 on the way, while the user ID 5 was left as
    // recorded.
    EXPECT_THAT(Arrived(), ElementsAre(R"({"Collection":"GameConsumeGetCoin"})",
                                       R"({"Network":2,"UserID":5,"Collection":"Stage"})"));
}

TEST_F(LogQueueTest, ARunThatCannotOpenTheDatabaseDropsNoKey) {
    StartApp();
    m_log->storeBackendLog("kept");
    StopApp();
    const std::string database = DeviceInfoUtil::getAppPath() + "/app.db";
    std::filesystem::rename(database, database + ".aside");
    // A directory under the database's name makes SQLite's open fail, while the real file waits
    // unharmed beside it.
    std::filesystem::create_directory(database);

    StartApp();
    m_log->setSendState();
    // Without the database no record can be read, which looks much like a key whose record is
    // gone. Such keys are dropped in a normal run, but here they must stay.
    m_log->send();
    StopApp();
    // This removes the directory only because it is empty; it must be gone before the file can
    // take its name back.
    std::filesystem::remove(database);
    std::filesystem::rename(database + ".aside", database);

    StartApp();
    EXPECT_THAT(StoredRecords(kCapped), ElementsAre("kept"));
}

TEST_F(LogQueueTest, EachFlushWritesTheKeyListAsItIsThen) {
    // Flushes, then reads and decrypts the value straight from UserDefault, so it sees what was
    // written and not what the storage holds in memory.
    const auto flushed = [] {
        OrbekStorage::saveToDisk();
        return OrbekCypto::xxteaDecode(morva::UserDefault::getInstance()->getStringForKey("list"), kKey);
    };
    StartApp();
    auto list = std::make_unique<StoredKeyList>("list");
    const std::string first = list->store("1");
    EXPECT_EQ(flushed(), "[\"" + first + "\"]");
    list->discard(first);
    EXPECT_EQ(flushed(), "[]");

    // Flushes without pause while the keys are being added, so that a flush can fall at any point
    // of a store.
    std::jthread flusher([](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            OrbekStorage::saveToDisk();
        }
    });
    Texts keys(20);
    std::ranges::generate(keys, [&] { return list->store("record"); });
    // Assigning to a running jthread asks it to stop and joins it, so no flush runs beside the
    // lines below.
    flusher = {};
    keys.push_back(list->store("record"));
    // The list goes before the last flush, which must still write all 21 keys: the 20 stored
    // during the flushing and the one after it.
    list.reset();
    OrbekStorage::saveToDisk();
    EXPECT_EQ(StoredKeys("list"), keys);
}

TEST_F(LogQueueTest, TheCapsDropTheOldestEvenWithoutOrderIdsFromJava) {
    // Without Java's order IDs the keys have to come from elsewhere, and must still differ and
    // keep their order.
    m_java->Remove("getOrderID");
    // Each case gives the cap, then what the backend list keeps of records 1 to 4, then what the
    // game list keeps. With 2, the backend list keeps one more than its cap, three records, and
    // the game list keeps two. With 0 both keep the newest, and with -1 both keep all.
    const std::tuple<int, Texts, Texts> cases[] = {
        {2, {"2", "3", "4"}, {"3", "4"}},
        {0, {"4"}, {"4"}},
        {-1, {"1", "2", "3", "4"}, {"1", "2", "3", "4"}},
    };
    for (const auto& [maxCount, events, logs] : cases) {
        StartApp(maxCount);
        const auto gameLog = StartGameLog(maxCount);
        m_log->storeBackendLog("1");
        gameLog->storeLog("1");
        const std::string oldest = StoredKeys(kCapped).at(0);
        // Starting after record 1 misses no line, since even a cap of 0 keeps one record.
        testing::internal::CaptureStderr();
        for (const char* record : {"2", "3", "4"}) {
            m_log->storeBackendLog(record);
            gameLog->storeLog(record);
        }
        const std::string lines = testing::internal::GetCapturedStderr();
        // Each dropped record gives one line, so the lines number the four records stored less
        // those kept.
        EXPECT_EQ(Count(lines, "the log list BackendLogHandler.StorageKeyList is full: its oldest log, "),
                  4 - events.size());
        EXPECT_EQ(Count(lines, "the log list GameLogHandler.StorageKeyList is full: its oldest log, "),
                  4 - logs.size());
        if (maxCount >= 0) {
            EXPECT_THAT(lines, HasSubstr("its oldest log, " + oldest + ", is dropped\n"));
        }
        EXPECT_EQ(StoredRecords(kCapped), events);
        EXPECT_EQ(StoredRecords(kGameLogs), logs);
        EXPECT_EQ(OrbekStorage::load(oldest).empty(), maxCount >= 0);
        // The lists outlive the restart in the next round, so they are emptied here.
        OrbekStorage::userDefaultSave(kCapped, "");
        OrbekStorage::userDefaultSave(kGameLogs, "");
    }
}

TEST_F(LogQueueTest, AFailedEventStaysFirstUntilTheNetworkComesUp) {
    StartApp(-1, 0);
    m_log->setSendState();
    m_log->sendCoinBalance(1, 1);  // refused inside the call: there is no account yet
    EXPECT_EQ(m_log->getSendState(), SendState::Ready);
    GiveCredentials(*m_client);
    m_log->update(100);
    m_client->networkStateCallback(false);
    EXPECT_EQ(m_log->getSendState(), SendState::Ready);
    // The callback sends inside the call: the state below is Sending with no update in between.
    m_client->networkStateCallback(true);
    EXPECT_EQ(m_log->getSendState(), SendState::Sending);
    m_log->sendCoinBalance(2, 1);
    ASSERT_TRUE(Drain());
    EXPECT_THAT(Arrived(), ElementsAre(HasSubstr(R"("CoinCode":1)"), HasSubstr(R"("CoinCode":2)")));
}

TEST_F(LogQueueTest, OneEventIsOnItsWayAtATime) {
    StartApp(-1, 0);
    GiveCredentials(*m_client);
    m_log->setSendState();
    for (const int coin : {1, 2, 3}) {
        m_log->sendCoinBalance(coin, 1);
    }
    // Neither an explicit send nor a network callback may start a second request while the first
    // is unanswered.
    m_log->send();
    m_client->networkStateCallback(true);
    EXPECT_EQ(m_log->getSendState(), SendState::Sending);
    // NextDue means that event 1 was answered and the next has not started, so the other two must
    // still be stored.
    ASSERT_TRUE(DeliverUntil([&] { return m_log->getSendState() == SendState::NextDue; }));
    EXPECT_THAT(Arrived(), ElementsAre(HasSubstr(R"("CoinCode":1)")));
    EXPECT_THAT(StoredRecords(kCapped), ElementsAre(HasSubstr(R"("CoinCode":2)"), HasSubstr(R"("CoinCode":3)")));
}

TEST_F(LogQueueTest, EachGateKnowsItsOwnNetworks) {
    StartApp();
    // Until the client reports a network, no level is admitted.
    EXPECT_FALSE(m_log->checkAllowLevel());
    m_client->networkStateCallback(true);
    for (const auto& [level, admitsWifi] :
         std::map<int, bool>{{0, true}, {1, true}, {2, true}, {3, false}, {6, true}}) {
        EXPECT_EQ(
            BackendLogHandler(m_client, false, 0, BackendLogHandler::NET_TYPE{level}, "", "", "", 0).checkAllowLevel(),
            admitsWifi)
            << level;
    }
    // This gate refuses both ETHERNET and 4G but lets MOBILE through. The queue then stops at the
    // next condition, the login, which is how the test sees that the gate opened.
    const auto gameLog = StartGameLog(-1, GameLogHandler::NET_WIFI);
    for (const auto& [network, state] : {std::pair{"ETHERNET", SendState::WaitingForNetwork},
                                         {"4G", SendState::WaitingForNetwork},
                                         {"MOBILE", SendState::WaitingForLogin}}) {
        m_java->Answer({kDeviceInfoJavaClass, "getNetWorkType", "()Ljava/lang/String;"}, std::string(network));
        gameLog->update(1);
        EXPECT_EQ(gameLog->getSendState(), state) << network;
    }
}

TEST_F(LogQueueTest, AGameLogIsStoredOnlyWhenItCannotGoAtOnce) {
    StartApp();
    auto gameLog = StartGameLog();
    SendLog(*gameLog, 1);
    // Nobody is logged in, so the log goes to the list, in the wrapped form in which it is later
    // sent.
    EXPECT_THAT(StoredRecords(kGameLogs), ElementsAre(R"({"coll":"c","doc":1})"));
    LogIn();
    ASSERT_TRUE(Drain());
    ASSERT_TRUE(TickUntil([&] { return gameLog->getSendState() == SendState::Ready; }));

    m_server.Http().AnswerOnce("/command", {.status = 500});
    SendLog(*gameLog, 2);
    // Checked right after the call: the log is on its way and is stored only when the HTTP 500
    // comes back.
    EXPECT_THAT(StoredKeys(kGameLogs), IsEmpty());
    // Drain would not do here, because the list is still empty while the log is on its way, and it
    // could return before the refusal.
    ASSERT_TRUE(TickUntil([&] { return Arrived().size() == 2; }));
    EXPECT_THAT(Arrived(), ElementsAre(R"({"coll":"c","doc":1})", R"({"coll":"c","doc":2})"));
}

TEST_F(LogQueueTest, WithoutAClientEveryCommandFailsAndTheLogStays) {
    StartApp();
    GameLogHandler gameLog(nullptr, true, 0, {}, -1);
    gameLog.setSendState();
    SendLog(gameLog, 1);
    gameLog.send();
    // The command fails inside send(), so the queue is back at Ready with no wait for a reply.
    EXPECT_EQ(gameLog.getSendState(), SendState::Ready);
    EXPECT_THAT(StoredRecords(kGameLogs), ElementsAre(R"({"coll":"c","doc":1})"));
}

TEST_F(LogQueueTest, ReleaseKeepsWhatIsUnansweredAndLateRepliesAreHarmless) {
    StartApp();
    // Keeps the old client in reach after the release, so that it can be used beside the new app.
    const auto client = m_client;
    GiveCredentials(*client);
    m_log->directSendBackendLog(R"({"Collection":"Stage"})", true);
    m_log->directSendBackendLog(R"({"Collection":"CoinLog"})", false);
    m_log->setSendState();
    m_sdk->release();
    // A send on the released log must do nothing that disturbs the stored events.
    m_log->send();
    StartApp();
    client->getKey(NoteResult());
    client->networkStateCallback(true);
    ASSERT_THAT(Await(), ElementsAre("true"));
    EXPECT_THAT(StoredRecords(kCapped), ElementsAre(R"({"Collection":"Stage"})", R"({"Collection":"CoinLog"})"));
}

TEST_F(LogQueueTest, AnAccountIsCreatedOnceAndNothingIsKeptWithoutStorage) {
    StartApp();
    GiveCredentials(*m_client);
    // A handler without storage stores nothing, and it must not mark the account as created
    // either, or "first" would be missing below.
    BackendLogHandler(m_client, false, 0, {}, "", "", "", -1).storeAccountCreate("unkept");
    m_log->storeAccountCreate("first");
    m_log->storeAccountCreate("again");
    // Creation is remembered for each user, so another ID gets a record of its own.
    m_client->setCredentials({"10002"});
    m_log->storeAccountCreate("second");
    EXPECT_THAT(StoredRecords(kUncapped), ElementsAre("first", "second"));
}

TEST_F(LogQueueTest, SessionsStagesAndEventsFollowThePlayersProgress) {
    StartApp();
    // The last four numbers come back in the records as VipLV 3, LV 2, Stage 5 and RoleID 4.
    m_log->apiGameStart("", "", "", 0, 0, 3, 2, 5, 4);
    m_log->apiStageStart(7);
    m_log->apiEventStart(8);
    m_log->setLv(20);
    m_log->setEndLv(30);
    // The only time that passes in this test: the pause ends a session of 10.0 s, and the one from
    // resume to exit lasts 0.0 s.
    morva::Clock::advance(10s);
    m_log->GetGameConsume("", "", 0, "", 2.5, "", "");
    m_log->sendGameConsume("", "", "", "", R"({"Cost":10})");
    // A failed purchase does not count as spent: the stage's amount is 2.5 + 10 = 12.5, without
    // the 100.
    m_log->sendGameFailureConsume("", "", "", "", "", R"({"Cost":100})");
    m_log->apiStageEnd(1, 0, 0);
    m_log->apiGamePause();
    m_log->apiGameResume();
    m_log->apiGameExit();
    m_log->setStageCode(9);
    m_log->sendStage(1, 0, 0);
    m_log->sendSessionLength();
    m_log->apiEventCheckpoint(8, 0, "");
    m_log->apiEventCheckpoint(8, 0, "");
    const auto both = [](const char* first, const char* second) { return AllOf(HasSubstr(first), HasSubstr(second)); };
    // A session starts where the last one ended: the first goes from stage 5 and level 2 to stage
    // 7 and level 20, and the second starts there. The first checkpoint carries the event's start
    // and moves it on to its own time, so the second is later by 100000000, the 10 s of the clock.
    EXPECT_THAT(
        StoredRecords(kCapped),
        ElementsAre(
            both(R"("Stage":5,"LV":2,"VipLV":3,"RoleID":4)", R"("Channel":"channel","PublishVer":"1.2")"),
            both(R"("StageCode":7)", R"("ConsumeAmount":12.5,"ContinueType":0,"LV":2,"VipLV":3,"RoleID":4,"EndLV":20)"),
            both(R"("TimeLength":10.0)", R"("Stage":5,"LV":2,"VipLV":3,"RoleID":4,"EndStage":7,"EndLV":20)"),
            both(R"("TimeLength":0.0)", R"("Stage":7,"LV":20)"),
            both(R"("ConsumeAmount":0.0,"ContinueType":0,"LV":20)", R"("EndLV":30)"),
            both(R"("Stage":7,"LV":20)", R"("EndStage":0,"EndLV":30)"),
            both(R"("EventKey":8)", R"("StartTime":"16999920000000000")"),
            both(R"("EventKey":8)", R"("StartTime":"16999920100000000")")));
}

TEST_F(LogQueueTest, AFailedPurchaseReadsEitherFormOfProduct) {
    StartApp();
    // Text that does not parse gives the currency CNY, while an empty object gives none. Where
    // both forms of the keys are present, the capitalised one wins, so the last case gives 3, 4.5
    // and "b".
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"damaged", "0", "0.0", "CNY"},
        {"{}", "0", "0.0", ""},
        {R"({"backend_id":1,"price":2,"currency_id":"a"})", "1", "2.0", "a"},
        {R"({"backend_id":1,"price":2,"currency_id":"a","Backend_ID":3,"Cost":4.5,"CurrencyName":"b"})", "3", "4.5",
         "b"},
    };
    for (const auto& [product, point, price, currency] : cases) {
        m_log->sendGameFailureConsume("", "", "", "", "", product);
        EXPECT_THAT(StoredRecords(kUncapped).back(),
                    AllOf(HasSubstr(R"("ChargePoint":)"s + point), HasSubstr(R"("BuyNumberActual":)"s + price),
                          HasSubstr(R"("CurrencyName":")"s + currency + '"')));
    }
    EXPECT_THAT(StoredKeys(kUncapped), SizeIs(4));
}

TEST_F(LogQueueTest, TheItemTablesAnswerWhatTheirFilesHold) {
    WriteSetting("products", R"({"ProductList":{"gold":[1],"gold_sale":[1, 2]}})");
    WriteResource("assets/damaged.cfg", "?");
    const ItemTables tables(kKey, "products", "items");
    EXPECT_EQ(tables.itemType(1), 1);
    EXPECT_EQ(tables.itemType(0), 5);
    // The name and suffix are looked up joined, as "gold_sale". An unknown suffix falls back to
    // plain "gold", and an unknown name gives an empty string. The list is written anew, without
    // the space in the file.
    EXPECT_EQ(tables.itemList("gold", "sale"), "[1,2]");
    EXPECT_EQ(tables.itemList("gold", "other"), "[1]");
    EXPECT_EQ(tables.itemList("iron", ""), "");
    // A missing item file leaves the product lists empty too, while a damaged one, as in the next
    // line, leaves them usable.
    EXPECT_EQ(ItemTables(kKey, "products", "missing").itemList("gold", ""), "");
    EXPECT_EQ(ItemTables(kKey, "products", "damaged").itemList("gold", ""), "[1]");
    EXPECT_EQ(ItemTables(kKey, "damaged", "items").itemType(2), 2);
    // With the wrong key the files yield no entries, and an item that is not found has type 0.
    EXPECT_EQ(ItemTables("wrong key", "products", "items").itemType(2), 0);
}

}  // namespace
}  // namespace orbeksdk31
