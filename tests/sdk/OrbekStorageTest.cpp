/*
 * Tests an encrypted key-value store that keeps changes in memory and writes them to a database,
 * or to the user defaults, at a flush. A flush comes from update, from saveToDisk, from the
 * store's own thread or from release. The tests look at both sides, at what load returns and at
 * what lies on disk, to show when a value was written and that a failed write loses nothing. The
 * store is static, so its state passes from one Init to the next and a test that plays a restart
 * calls release and then Init.
 */
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "platform/engine/LocalStorage.h"
#include "platform/engine/UserDefault.h"
#include "sdk/OrbekStorage.h"
#include "tests/support/SdkTest.h"

namespace orbeksdk31 {
namespace {

class OrbekStorageTest : public test::SdkTest {
protected:
    // The file name has to match the one that OnDisk opens.
    static void Init(float period, const std::string& key = "store-key") { OrbekStorage::init(key, "test.db", period); }

    // Reads through a connection of its own, past the store's memory, and so sees only what was
    // really written, still encrypted. A key that is absent gives nullopt.
    static std::optional<std::string> OnDisk(const std::string& key) {
        morva::LocalStorage database;
        database.open(DeviceInfoUtil::getAppPath() + "/test.db");
        return database.getItem(key);
    }
};

// First, because the key of an init() outlasts its release().
TEST_F(OrbekStorageTest, WithoutInitUserDefaultsAreWrittenAtOnceAndThereIsNoDatabase) {
    OrbekStorage::userDefaultSave("from_id", "alice");
    // The user defaults hold the encrypted form at once, without a flush, and loading turns it
    // back.
    EXPECT_EQ(morva::UserDefault::getInstance()->getStringForKey("from_id"), "KeBmIcvuaLBjsm3z");
    EXPECT_EQ(OrbekStorage::userDefaultLoad("from_id"), "alice");
    OrbekStorage::save("key", "value");
    // With no database open the value is not kept, and a load gives the empty string.
    EXPECT_EQ(OrbekStorage::load("key"), "");
}

TEST_F(OrbekStorageTest, WritesWaitInMemoryAndSurviveARestartEncrypted) {
    Init(0);
    // The store is already open, so this call and its key are ignored. The value found on disk
    // further down is still the one made with "store-key".
    Init(0, "ignored");
    OrbekStorage::save("kept", "secret");
    OrbekStorage::save("removed", "soon gone");
    // Puts "removed" on disk, so that its removal can be seen to wait in memory like a save does.
    OrbekStorage::saveToDisk();
    OrbekStorage::remove("removed");
    OrbekStorage::userDefaultSave("kept", "secret");
    // With a period of 0 even a long tick does not flush.
    OrbekStorage::update(100);
    EXPECT_EQ(OrbekStorage::load("removed"), "");
    EXPECT_NE(OnDisk("removed"), std::nullopt);
    EXPECT_EQ(OrbekStorage::userDefaultLoad("kept"), "secret");
    EXPECT_EQ(morva::UserDefault::getInstance()->getStringForKey("kept"), "");

    // Writes what has been waiting, the removal included.
    OrbekStorage::release();
    EXPECT_EQ(OnDisk("removed"), std::nullopt);
    EXPECT_EQ(OnDisk("kept"), "dK/2QgrTkBALymby");
    EXPECT_EQ(morva::UserDefault::getInstance()->getStringForKey("kept"), "dK/2QgrTkBALymby");

    Init(0);
    EXPECT_EQ(OrbekStorage::load("kept"), "secret");
    EXPECT_EQ(OrbekStorage::userDefaultLoad("kept"), "secret");
    OrbekStorage::release();
    Init(0, "another key");
    // A value encrypted with another key cannot be read and loads as empty.
    EXPECT_EQ(OrbekStorage::load("kept"), "");
}

TEST_F(OrbekStorageTest, FlushesOnTheFirstTickAndThenOncePerPeriod) {
    Init(3);
    std::string flushed;
    for (int tick = 0; tick < 7; ++tick) {
        const std::string key = std::to_string(tick);
        OrbekStorage::save(key, "value");
        OrbekStorage::update(1);
        // Looks for the key only in the tick that saved it. With a period of 3 and ticks of 1, the
        // flushes fall on ticks 0, 3 and 6, which gives "036".
        flushed += OnDisk(key) ? key : "";
    }
    EXPECT_EQ(flushed, "036");
}

TEST_F(OrbekStorageTest, ItsOwnThreadFlushesAlsoAfterARestart) {
    // The second round shows that a new Init starts the flushing again after release has ended it.
    for (const std::string key : {"first", "second"}) {
        Init(30);
        OrbekStorage::userDefaultSave(key, "value");
        // Reads the raw user defaults, which stay empty until a flush has written the value.
        EXPECT_TRUE(StepWhileWaiting([&] { return !morva::UserDefault::getInstance()->getStringForKey(key).empty(); }));
        OrbekStorage::release();
    }
}

TEST_F(OrbekStorageTest, ASaveDuringAFlushIsNeverLost) {
    constexpr int kSaves = 2000;
    Init(0);
    {
        // Flushes without pause, so that saves fall into the middle of a write. At the end of the
        // block the thread is told to stop and joined, before release runs.
        const std::jthread flusher([](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                OrbekStorage::saveToDisk();
            }
        });
        for (int count = 1; count <= kSaves; ++count) {
            OrbekStorage::save("count", std::to_string(count));
            std::this_thread::yield();
            // A value must stay readable while a flush is busy with it, and the flush must not put
            // an older one back in its place.
            ASSERT_EQ(OrbekStorage::load("count"), std::to_string(count));
        }
    }
    OrbekStorage::release();
    Init(0);
    EXPECT_EQ(OrbekStorage::load("count"), std::to_string(kSaves));
}

// Another connection's exclusive transaction makes every write of the database fail, as a full disk does.
class HeldDatabase {
public:
    explicit HeldDatabase(const std::string& path) {
        // Neither result is looked at here; a test asks IsHeld whether the lock was really taken.
        sqlite3_open(path.c_str(), &m_database);
        sqlite3_exec(m_database, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    // A copy would close the same connection a second time.
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;
    // Closing rolls the open transaction back, which lets the store write again.
    ~HeldDatabase() { sqlite3_close_v2(m_database); }

    // Autocommit is off only inside a transaction, so 0 means that BEGIN worked.
    [[nodiscard]] bool IsHeld() const { return sqlite3_get_autocommit(m_database) == 0; }

private:
    sqlite3* m_database = nullptr;
};

TEST_F(OrbekStorageTest, AValueThatCouldNotBeWrittenWaitsForTheNextFlush) {
    Init(0);
    // An older value for the same key, so that the failed writes below have something to fall back
    // to by mistake.
    OrbekStorage::save("order", "created");
    {
        const HeldDatabase held(DeviceInfoUtil::getAppPath() + "/test.db");
        ASSERT_TRUE(held.IsHeld());
        OrbekStorage::save("order", "paid");
        OrbekStorage::save("other", "kept");
        EXPECT_FALSE(OrbekStorage::saveToDisk());
        EXPECT_EQ(OrbekStorage::load("order"), "paid");
        // Added after one failed flush, to show that old and new changes wait together.
        OrbekStorage::save("later", "also kept");
        EXPECT_FALSE(OrbekStorage::saveToDisk());
    }
    // The lock went with the block above, so this flush writes the three waiting keys.
    EXPECT_TRUE(OrbekStorage::saveToDisk());
    OrbekStorage::release();
    for (const char* key : {"order", "other", "later"}) {
        EXPECT_NE(OnDisk(key), std::nullopt) << key;
    }
    Init(0);
    EXPECT_EQ(OrbekStorage::load("order"), "paid");
    EXPECT_EQ(OrbekStorage::load("later"), "also kept");

    // The user defaults too: a folder that came in the file's place once it was read refuses the write.
    const std::string path = morva::UserDefault::getFilePath();
    EXPECT_EQ(morva::UserDefault::getInstance()->getStringForKey("pay_keys"), "");
    OrbekStorage::userDefaultSave("pay_keys", R"(["k1"])");
    // Creating the inner folder makes the path itself a folder, where no file can be written.
    std::filesystem::create_directories(path + "/inside");
    EXPECT_FALSE(OrbekStorage::saveToDisk());
    std::filesystem::remove_all(path);
    EXPECT_TRUE(OrbekStorage::saveToDisk());
    // Drops the instance and its memory, so the next read has to come from the file.
    morva::UserDefault::destroyInstance();
    EXPECT_NE(morva::UserDefault::getInstance()->getStringForKey("pay_keys"), "");
}

// What a release cannot write waits for the next start; released, a change that fails is told to its caller.
TEST_F(OrbekStorageTest, AReleaseThatCannotWriteKeepsTheValuesForTheNextStart) {
    Init(0);
    {
        const HeldDatabase held(DeviceInfoUtil::getAppPath() + "/test.db");
        OrbekStorage::save("order", "paid");
        testing::internal::CaptureStderr();
        OrbekStorage::release();
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot write 1 values of the SDK's storage as it is released"));
        // The value stays in memory after the release, as it is not on disk yet.
        EXPECT_EQ(OrbekStorage::load("order"), "paid");
        EXPECT_FALSE(OrbekStorage::save("unopened", "value")) << "no database is open once it is released";
    }
    // Opening and releasing again is enough to write what was left over, with no new save.
    Init(0);
    OrbekStorage::release();
    EXPECT_NE(OnDisk("order"), std::nullopt);
    Init(0);
    EXPECT_EQ(OrbekStorage::load("order"), "paid");
}

TEST_F(OrbekStorageTest, OrderIdsComeFromTheJavaSide) {
    // The number is 2^32 + 7, and only its lower 32 bits, the 7, reach the id.
    const std::string id = OrbekStorage::generateOrderID("device", 0x1'0000'0007, "shop");
    EXPECT_THAT(id, testing::MatchesRegex("device_7_shop_-?[0-9]+"));
    // The same three parts give a different id, as the number at the end changes from call to
    // call.
    EXPECT_NE(OrbekStorage::generateOrderID("device", 7, "shop"), id);
    // Without the Java method there is no id, and the result is empty.
    m_java->Remove("getOrderID");
    EXPECT_EQ(OrbekStorage::generateOrderID("device", 7, "shop"), "");
}

}  // namespace
}  // namespace orbeksdk31
