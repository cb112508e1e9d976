#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tavrin/patch/DownloadMgr.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "platform/json/Json.h"
#include "platform/json/ObjectBuilder.h"
#include "tests/support/Emulator.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/Killed.h"
#include "tests/support/LockHolder.h"
#include "tests/support/SpoiledUpdate.h"
#include "tests/support/Wait.h"
#include "tests/support/ZipArchive.h"

namespace Tavrin {
namespace {

namespace fs = std::filesystem;
using desktop::Cdn;
using desktop::MakeZip;
using testing::ElementsAre;
using testing::SizeIs;

constexpr auto kShelf = Cdn::Shelf::Scenes;
constexpr int kLobbyScene = 3;
constexpr std::size_t kCodeLength = 32;

// Counts the files that are replaced in a folder, by name: each write moves a temporary into place. The temporaries'
// creation is watched too, since the kernel merges a repeated event with the one before it.
class Replacements {
public:
    explicit Replacements(const std::string& folder) : m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(m_descriptor, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    Replacements(const Replacements&) = delete;
    Replacements& operator=(const Replacements&) = delete;
    ~Replacements() { ::close(m_descriptor); }

    // Of those since the last call.
    std::map<std::string, int> Count() const {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t size = 0; (size = ::read(m_descriptor, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                counts[event->name] += (event->mask & IN_MOVED_TO) != 0 ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return counts;
    }

private:
    int m_descriptor;
};

// A file that no one may remove while the flag stands, as a disk that refuses to change it; the flag goes with this.
class Immutable {
public:
    explicit Immutable(std::string path) : m_path(std::move(path)), m_isSet(Flag(true)) {}
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    ~Immutable() {
        if (m_isSet) {
            Flag(false);
        }
    }
    [[nodiscard]] bool IsSet() const { return m_isSet; }

private:
    bool Flag(bool isOn) const {
        const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool isDone = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = isOn ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        isDone = isDone && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return isDone;
    }

    std::string m_path;
    bool m_isSet;
};

// The writable folder lies beside a file that nothing may touch.
class DownloadMgrTest : public test::FrameworkTest {
protected:
    DownloadMgrTest() {
        Server().Withdraw(kShelf, "notices.zip");  // the sample lobby's
        m_disk.Write("outside", "precious");
        Wipe();
    }
    ~DownloadMgrTest() override {
        EXPECT_EQ(m_disk.Read("outside"), "precious");
        EXPECT_EQ(std::ranges::distance(fs::directory_iterator(m_disk.Path())), 2);
    }

    void Wipe() {
        fs::remove_all(Path(""));
        morva::FileUtils::getInstance()->setWritablePath(Path(""));
    }
    std::string Path(const std::string& name) const { return m_disk.Path("save/" + name); }
    std::string Read(const std::string& name) const { return m_disk.Read("save/" + name); }
    void Write(const std::string& name, const std::string& bytes) const { m_disk.Write("save/" + name, bytes); }
    bool Has(const std::string& name) const { return m_disk.Has("save/" + name); }
    Cdn& Server() { return Outside().cdn; }
    std::string ArchivePath(const std::string& name, int site = 0) {
        return Cdn::SitePath(site) + Server().EntryOf(kShelf, name);
    }

    // A new manager, as after a launch, with the server's present list.
    void Relaunch() {
        m_manager.emplace();
        m_manager->InsertCDNSite(Server().SiteUrl(0));
        Write("Version.json", Server().VersionList(kShelf));
        EXPECT_TRUE(m_manager->LoadVersionData());
        Http().ClearRequests();
    }

    void BeginUpdate(const std::vector<std::string>& files) {
        m_errors.clear();
        const auto onError = [this](DownloadMgr::ErrorType type, const std::string& text) {
            m_errors.push_back(std::to_string(static_cast<int>(type)) + " " + text);
        };
        m_manager->UpdateVersion(Server().SiteUrl(0), files, onError, kLobbyScene);
    }
    bool HasEnded() const { return m_manager->IsFinish() || !m_errors.empty(); }

    // Whether it ended without a report.
    bool Update(const std::vector<std::string>& files) {
        BeginUpdate(files);
        EXPECT_TRUE(StepWhileWaiting([&] { return HasEnded(); }));
        return m_errors.empty();
    }

    bool RelaunchAndUpdate(const std::vector<std::string>& files) {
        Relaunch();
        return Update(files);
    }

    test::TempFolder m_disk;
    std::optional<DownloadMgr> m_manager;
    std::vector<std::string> m_errors;
};

TEST_F(DownloadMgrTest, InstallsWhatChangedAndDeletesWhatIsNoLongerListed) {
    Server().PublishModule(kShelf, "ui", {{"ui/old.png", "1"}});
    Server().PublishModule(kShelf, "games/slot", {{"reel.png", "2"}});
    Server().Publish(kShelf, "notes.txt", "3");
    Relaunch();
    EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
    ASSERT_TRUE(Update({"ui.zip", "games/slot.zip", "notes.txt", "ui.zip"}));
    EXPECT_EQ(Read("ui/old.png") + Read("games/reel.png") + Read("notes.txt"), "123");
    EXPECT_TRUE(Has("checkList/games/slot.json"));
    EXPECT_FALSE(Has("ui.zip") || Has("ui.json"));
    EXPECT_THAT(EventValues("80041"), ElementsAre("3"));
    EXPECT_THAT(EventValues("800409"), SizeIs(1));
    EXPECT_EQ(m_manager->GetPatchState({"ui.zip", "games/slot.zip", "notes.txt"}), PatchState::UpToDate);

    Server().PublishModule(kShelf, "ui", {{"ui/new.png", "4"}});
    Server().Withdraw(kShelf, "notes.txt");
    Relaunch();
    EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::Outdated);
    ASSERT_TRUE(Update({"ui.zip", "games/slot.zip"}));
    EXPECT_THAT(Http().Requests(), SizeIs(1));
    EXPECT_EQ(Read("ui/new.png"), "4");
    EXPECT_FALSE(Has("ui/old.png") || Has("notes.txt"));
}

// The folders that a module's old files leave empty go with them, from the innermost out: but one that holds what is
// not the module's, and the folder that the module unpacks into, stay.
TEST_F(DownloadMgrTest, TheFoldersThatAnUpdateLeavesEmptyGoWithinTheModulesOwnTree) {
    Server().PublishModule(kShelf, "ui", {{"ui/deep/er/old.png", "1"}, {"ui/kept/a.png", "2"}});
    Server().PublishModule(kShelf, "games/slot", {{"reels/a.png", "3"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip", "games/slot.zip"}));
    Write("ui/kept/mine.txt", "not the module's");
    Server().PublishModule(kShelf, "ui", {{"ui/new.png", "4"}});
    Server().PublishModule(kShelf, "games/slot", {{"b.png", "5"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip", "games/slot.zip"}));
    EXPECT_EQ(Read("ui/new.png") + Read("games/b.png"), "45");
    EXPECT_FALSE(Has("ui/deep") || Has("games/reels") || Has("ui/kept/a.png"));
    EXPECT_EQ(Read("ui/kept/mine.txt"), "not the module's");

    Server().Withdraw(kShelf, "games/slot.zip");
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_FALSE(Has("games/b.png"));
    EXPECT_TRUE(fs::is_directory(Path("games")));
    EXPECT_TRUE(fs::is_directory(Path("")));
}

TEST_F(DownloadMgrTest, AFileThatMovesToAnotherModuleSurvivesItsFormerOne) {
    Server().PublishModule(kShelf, "before", {{"shared.png", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"before.zip"}));
    Server().Withdraw(kShelf, "before.zip");
    Server().PublishModule(kShelf, "after", {{"shared.png", "2"}});
    EXPECT_TRUE(RelaunchAndUpdate({"after.zip"}));
    EXPECT_EQ(Read("shared.png"), "2");
}

// A check file that the archive does not bring, or that does not parse, names none of the files it brings.
TEST_F(DownloadMgrTest, AFileThatTheNewVersionBringsAgainStaysWhateverItsCheckFileSays) {
    const std::pair<const char*, desktop::ZipEntries> checkFiles[] = {
        {"listed", {{"ui.json", R"({"ui/kept.png":""})"}}},
        {"absent", {}},
        {"damaged", {{"ui.json", "{damaged"}}},
    };
    for (const auto& [checkFile, entries] : checkFiles) {
        SCOPED_TRACE(checkFile);
        Wipe();
        Server().PublishModule(kShelf, "ui", {{"ui/kept.png", "old"}});
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        desktop::ZipEntries files = entries;
        files.emplace_back("ui/kept.png", "new");
        Server().Publish(kShelf, "ui.zip", MakeZip(files));
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_EQ(Read("ui/kept.png"), "new");
    }
}

TEST_F(DownloadMgrTest, WhicheverStepFailsSuccessIsTrueAndTheNextRunCompletesTheContent) {
    for (const auto& [obstacle, answer, keepsOldCopy, archive] : test::SpoiledSteps("checkList", "LocalVersion.json")) {
        SCOPED_TRACE(obstacle);
        Wipe();
        Server().PublishModule(kShelf, "ui", {{"ui/old.png", "old"}});
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        if (archive) {
            Server().Publish(kShelf, "ui.zip", *archive);
        } else {
            Server().PublishModule(kShelf, "ui", {{"ui/new.png", obstacle}});
            answer ? Http().Answer(ArchivePath("ui.zip"), *answer) : test::PutObstacle(m_disk, "save/" + obstacle);
        }

        EXPECT_FALSE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_TRUE(!keepsOldCopy || (Read("ui/old.png") == "old" && Read("ui/new.png").empty()));

        fs::remove_all(Path(obstacle));
        if (archive) {
            Server().PublishModule(kShelf, "ui", {{"ui/new.png", obstacle}});
            Relaunch();
        }
        m_manager->UpdateVersion(Server().SiteUrl(1), {"ui.zip"}, {}, kLobbyScene);
        ASSERT_TRUE(StepWhileWaiting([&] { return m_manager->IsFinish(); }));
        EXPECT_EQ(Read("ui/new.png"), obstacle);
        EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
    }
}

TEST_F(DownloadMgrTest, RetriesGoRoundTheSitesAndTheSixthFailureIsReported) {
    Server().PublishModule(kShelf, "ui", {{"a", "1"}});
    Http().Answer(ArchivePath("ui.zip", 0), {.status = 500});
    Http().Answer(ArchivePath("ui.zip", 1), {.status = 500});
    Relaunch();
    m_manager->InsertCDNSite(Server().SiteUrl(1));
    EXPECT_FALSE(Update({"ui.zip"}));
    EXPECT_THAT(m_errors, ElementsAre(testing::StartsWith("9  Version Download Fail.\nFile: ui.zip,")));
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip", 0)), SizeIs(4));
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip", 1)), SizeIs(2));
    EXPECT_THAT(Java().CallsTo("SendGoogleAnalyticsEventTracker"), SizeIs(6));
    EXPECT_FALSE(m_manager->IsFinish());
}

TEST_F(DownloadMgrTest, TheDigestIsTakenOfTheDownloadAndNotOfAPackedFileOfTheSameName) {
    const std::string archive = MakeZip({{"ui.json", R"({"ui/a":1})"}, {"ui/a", "1"}});
    Server().Publish(kShelf, "ui.zip", archive);
    WriteResource("ui.zip", archive);
    Http().Answer(ArchivePath("ui.zip"), {.body = "forged"});
    EXPECT_FALSE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_THAT(m_errors, ElementsAre(testing::HasSubstr("Reason: MD5 compare Fail->ui.zip")));
    EXPECT_FALSE(Has("ui/a"));
}

// A module that an earlier version installed has no sizes recorded, and is found out only by the final check.
TEST_F(DownloadMgrTest, AMissingEssentialFileIsReportedAndTheRetryRestoresIt) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    fs::remove(Path("ui/a"));
    fs::remove(Path("checkList/ui_sizes.json"));
    EXPECT_FALSE(Update({"ui.zip"}));
    EXPECT_THAT(m_errors, ElementsAre("9 CheckEssentialFiles() Error :2096"));
    EXPECT_TRUE(Update({"ui.zip"}));
    EXPECT_EQ(Read("ui/a"), "1");
}

// As a power cut can leave an update: its records name it, while its files are empty or gone. The start fetches such
// a module again.
TEST_F(DownloadMgrTest, AModuleWhoseFilesDifferInSizeFromTheirRecordIsFetchedAgain) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "first"}, {"ui/b", "second"}});
    const std::map<std::string, std::function<void()>> spoils{
        {"emptied", [&] { Write("ui/a", ""); }},
        {"grown", [&] { Write("ui/b", "second and more"); }},
        {"gone", [&] { fs::remove(Path("ui/b")); }},
    };
    for (const auto& [spoil, apply] : spoils) {
        SCOPED_TRACE(spoil);
        Wipe();
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        apply();
        Relaunch();
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
        EXPECT_TRUE(Update({"ui.zip"}));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
        EXPECT_EQ(Read("ui/a") + Read("ui/b"), "firstsecond");
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(0));
    }

    // Its check file stays, so that a later version fetched in its place deletes what that no longer lists.
    Wipe();
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    Write("ui/a", "");
    Server().PublishModule(kShelf, "ui", {{"ui/a", "first"}});
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_EQ(Read("ui/a"), "first");
    EXPECT_FALSE(Has("ui/b"));
}

// A record that is no count of bytes is named as it stands, not as the count it failed to be.
TEST_F(DownloadMgrTest, ASizeRecordThatIsNoCountOfBytesIsLoggedAsItStands) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "first"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    for (const char* size :
         {"1e300", "-5", "\"5\"", "99999999999999999999999999", "1E+300", "5.0", "[5.10,{\"a\":-0.50}]"}) {
        SCOPED_TRACE(size);
        Write("checkList/ui_sizes.json", std::string(R"({"ui/a":)") + size + "}");
        testing::internal::CaptureStderr();
        Relaunch();
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("holds 5 bytes, and " + Path("checkList/ui_sizes.json") + " records " + size +
                                       ", which is no count of bytes"));
    }
    // A long one is cut.
    Write("checkList/ui_sizes.json", R"({"ui/a":")" + std::string(1 << 20, 'x') + R"("})");
    testing::internal::CaptureStderr();
    Relaunch();
    EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, testing::HasSubstr(" records \"" + std::string(39, 'x') + "..., which is no count of bytes"));
    EXPECT_LT(said.size(), 4096U);
    // So is one past a double's range, which leaves the record readable.
    for (const std::string& digits : {std::string(300, '9'), "9" + std::string(400, '0')}) {
        Write("checkList/ui_sizes.json", R"({"ui/a":)" + digits + "}");
        testing::internal::CaptureStderr();
        Relaunch();
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr(" records " + digits.substr(0, 40) + "..., which is no count of bytes"));
    }
}

// A sizes record that is spoiled says nothing of the module's files: it is set aside with a line, and the module is
// fetched again, with a record of its own.
TEST_F(DownloadMgrTest, ASpoiledSizesRecordIsSetAsideAndItsModuleFetchedAgain) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "first"}});
    const std::string sizes = Path("checkList/ui_sizes.json");
    const struct {
        std::function<void()> spoil;
        const char* cause;
    } cases[] = {
        {[&] { Write("checkList/ui_sizes.json", "{damaged"); }, "it is not JSON: "},
        {[&] { Write("checkList/ui_sizes.json", std::string(200'000, '[')); }, "it nests arrays or objects more than "},
        {[&] { Write("checkList/ui_sizes.json", "[5]"); }, "it is no JSON object"},
        {[&] { fs::resize_file(sizes, (64 << 20) + 1); }, "it is 67108865 bytes, more than the limit of 67108864"},
        {[&] {
             fs::remove(sizes);
             fs::create_directory(sizes);
         },
         "a folder stands in its place"},
        {[&] {
             fs::remove(sizes);
             ::mkfifo(sizes.c_str(), 0600);
         },
         "it is no plain file"},
    };
    for (const auto& [spoil, cause] : cases) {
        SCOPED_TRACE(cause);
        Wipe();
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        spoil();
        testing::internal::CaptureStderr();
        Relaunch();
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
        EXPECT_TRUE(Update({"ui.zip"}));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, testing::HasSubstr("ui.zip counts as not installed: its record of sizes " + sizes +
                                             " is spoiled: " + cause));
        EXPECT_THAT(said, testing::HasSubstr("cannot read " + sizes + ": " + cause));
        EXPECT_THAT(said, testing::HasSubstr("; it is set aside as " + sizes + ".damaged"));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
        EXPECT_EQ(Read("checkList/ui_sizes.json"), R"({"ui/a":5})");
        EXPECT_TRUE(fs::exists(fs::symlink_status(sizes + ".damaged")));
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(0));
    }
}

TEST_F(DownloadMgrTest, TheVerifiedCodeIsRecordedWhateverTheSavedListSaysByNow) {
    Server().PublishModule(kShelf, "ui", {{"a", "1"}});
    Relaunch();
    Write("Version.json", R"({"/ui.zip":"newer"})");
    Write("LocalVersion.json", "{damaged");
    ASSERT_TRUE(Update({"ui.zip"}));
    EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
    EXPECT_EQ(Read("LocalVersion.json.damaged"), "{damaged") << "what could not be read is kept";
}

// The list that a spoiled one held is kept beside it, and the next record begins a new one.
TEST_F(DownloadMgrTest, ASpoiledCheckListIsNamedAndKeptAside) {
    constexpr std::uintmax_t kThreeGigabytes = 3ULL << 30;
    struct Case {
        const char* name;
        void (*spoil)(const std::string& path);
        const char* cause;
    };
    const Case cases[] = {
        {"cut short", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 1); },
         "it is not JSON: Missing a comma or '}' after an object member. at byte 93"},
        {"nested deep",
         [](const std::string& path) { morva::FileUtils::getInstance()->writeFile(path, std::string(200'000, '[')); },
         "it nests arrays or objects more than 128 deep"},
        {"an array", [](const std::string& path) { morva::FileUtils::getInstance()->writeFile(path, "[1,2,3]"); },
         "it is no JSON object"},
        {"a folder",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directories(path + "/inside");
         },
         "a folder stands in its place"},
        {"3 GB", [](const std::string& path) { fs::resize_file(path, kThreeGigabytes); },
         "it is 3221225472 bytes, more than the limit of 67108864"},
    };
    for (const bool isChanged : {true, false}) {
        for (const Case& spoiled : cases) {
            SCOPED_TRACE(std::string(spoiled.name) + (isChanged ? ", then recorded" : ", then only read"));
            Wipe();
            Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
            Server().PublishModule(kShelf, "games", {{"games/a", "1"}});
            ASSERT_TRUE(RelaunchAndUpdate({"ui.zip", "games.zip"}));
            const std::string path = Path("checkList/checkList.json");
            spoiled.spoil(path);
            const auto shape = [](const std::string& file) {
                return fs::is_directory(file) ? std::string("a folder") : std::to_string(fs::file_size(file));
            };
            const std::string kept = shape(path);

            if (isChanged) {
                Server().PublishModule(kShelf, "ui", {{"ui/a", "2"}});
            }
            testing::internal::CaptureStderr();
            EXPECT_TRUE(RelaunchAndUpdate({"ui.zip", "games.zip"}));
            EXPECT_THAT(testing::internal::GetCapturedStderr(),
                        testing::HasSubstr("cannot read " + path + ": " + spoiled.cause + "; it is set aside as " +
                                           path + ".damaged"));
            EXPECT_EQ(shape(path + ".damaged"), kept);
            EXPECT_EQ(Read("checkList/checkList.json").find("/ui.zip") != std::string::npos, isChanged);
            const auto codes = [](const std::string& text) {
                const VersionList list = ParseVersionList(text).value_or(VersionList());
                return std::map(list.begin(), list.end());
            };
            EXPECT_EQ(codes(Read("LocalVersion.json")), codes(Server().VersionList(kShelf)));
            EXPECT_EQ(Read("ui/a"), isChanged ? "2" : "1");
        }
    }
}

// EIO of a failing disk, EMFILE of a process out of descriptors, and EACCES of a file of mode 000, which is no refusal
// for root: each fails the update with its cause and leaves the record as it was, and the next update finishes it.
TEST_F(DownloadMgrTest, ARecordThatCannotBeReadJustNowFailsTheUpdateAndStaysAsItIs) {
    for (const char* record : {"LocalVersion.json", "checkList/checkList.json", "checkList/ui.json"}) {
        for (const int error : {EIO, EMFILE, EACCES}) {
            SCOPED_TRACE(std::string(record) + ", " + std::strerror(error));
            Wipe();
            Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
            Server().PublishModule(kShelf, "games", {{"games/a", "1"}});
            ASSERT_TRUE(RelaunchAndUpdate({"ui.zip", "games.zip"}));
            const std::string before = Read(record);
            Server().PublishModule(kShelf, "ui", {{"ui/a", "2"}});
            {
                const test::FailingReads failing(Path(record), error);
                testing::internal::CaptureStderr();
                EXPECT_FALSE(RelaunchAndUpdate({"ui.zip", "games.zip"}));
                EXPECT_THAT(testing::internal::GetCapturedStderr(),
                            testing::ContainsRegex(Path(record) + "(:| cannot be read:) " + std::strerror(error)));
            }
            EXPECT_EQ(Read(record), before);
            EXPECT_FALSE(Has(std::string(record) + ".damaged"));
            EXPECT_TRUE(Http().RequestsTo(ArchivePath("games.zip")).empty()) << "nothing is downloaded again";

            EXPECT_TRUE(RelaunchAndUpdate({"ui.zip", "games.zip"}));
            EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
            EXPECT_EQ(Read("ui/a"), "2");
        }
    }
}

TEST_F(DownloadMgrTest, NothingIsDeletedUntilAListHasLoaded) {
    Server().PublishModule(kShelf, "ui", {{"a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    for (const char* list : {"", "{", "[]", R"({"/ui.zip":7})"}) {
        Write("Version.json", list);
        EXPECT_FALSE(m_manager.emplace().LoadVersionData());
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::Outdated);
        EXPECT_TRUE(Update({}));
        EXPECT_FALSE(Update({"ui.zip"}));
        EXPECT_THAT(m_errors, ElementsAre("11 Error(11)"));
        EXPECT_TRUE(Has("a")) << list;
    }
    Write("Version.json", "{}");
    ASSERT_TRUE(m_manager->LoadVersionData());
    m_manager->GetPatchState({"ui.zip"});
    EXPECT_FALSE(Has("a"));
    EXPECT_EQ(Read("LocalVersion.json"), "{}");
}

// The saved list of the server, past its limit or unreadable just now, loads nothing, and so deletes nothing.
TEST_F(DownloadMgrTest, ASavedListThatCannotBeReadWhollyLoadsNothing) {
    Server().PublishModule(kShelf, "ui", {{"a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    const std::string path = Path("Version.json");
    fs::resize_file(path, 3ULL << 30);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_manager.emplace().LoadVersionData());
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::HasSubstr("cannot read " + path + ": it is 3221225472 bytes, more than the limit of 67108864"));
    Write("Version.json", Server().VersionList(kShelf));
    {
        const test::FailingReads failing(path, EIO);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m_manager.emplace().LoadVersionData());
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot read " + path + ": " + std::strerror(EIO)));
        EXPECT_FALSE(Update({"ui.zip"}));
        EXPECT_THAT(m_errors, ElementsAre("11 Error(11)"));
    }
    EXPECT_TRUE(Has("a"));
    EXPECT_TRUE(m_manager.emplace().LoadVersionData());

    // A list from the server past the same limit is neither parsed nor saved.
    const std::string saved = Read("Version.json");
    const std::string larger = R"({"/ui.zip":"0123456789abcdef0123456789abcdef"})";
    morva::Settings::set("files.maxRecordListBytes", std::to_string(larger.size() - 1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_manager.emplace().LoadVersionData(larger));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot load the server's version list: it is " + std::to_string(larger.size()) +
                                   " bytes, more than the limit of " + std::to_string(larger.size() - 1) +
                                   " (files.maxRecordListBytes)"));
    EXPECT_EQ(Read("Version.json"), saved);
    m_manager->GetPatchState({"ui.zip"});
    EXPECT_TRUE(Has("a"));
    morva::Settings::reset();
}

// What stands in the saved list's place that is no regular file is set aside with a line as the server's list is saved,
// and the update goes on.
TEST_F(DownloadMgrTest, AListThatIsNoRegularFileIsSetAsideAsTheServersListIsSaved) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    const std::string path = Path("Version.json");
    const struct {
        const char* kind;
        std::function<void()> make;
    } odd[] = {
        {"a folder", [&] { fs::create_directories(path + "/inside"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    int version = 1;
    for (const auto& each : odd) {
        SCOPED_TRACE(each.kind);
        Server().PublishModule(kShelf, "ui", {{"ui/a", std::to_string(++version)}});
        fs::remove(path);
        each.make();
        const fs::file_type made = fs::symlink_status(path).type();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(m_manager.emplace().LoadVersionData(Server().VersionList(kShelf)));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot read " + path + ": it is no regular file; it is set aside as " + path +
                                       ".damaged"));
        EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), made);
        EXPECT_EQ(Read("Version.json"), Server().VersionList(kShelf));
        EXPECT_TRUE(Update({"ui.zip"}));
        EXPECT_EQ(Read("ui/a"), std::to_string(version));
        fs::remove_all(path + ".damaged");
    }
}

TEST_F(DownloadMgrTest, StaleModulesGoWithOneWriteOfEachRecordFile) {
    constexpr int kStale = 300;
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    std::string records = Read("LocalVersion.json");
    records.pop_back();
    for (int number = 0; number < kStale; ++number) {
        const std::string module = "stale" + std::to_string(number);
        records += ",\"/" + module + ".zip\":\"0123\"";
        Write("checkList/" + module + ".json", "{\"" + module + "/a\":\"\"}");
        Write(module + "/a", "old");
    }
    records += "}";
    Write("LocalVersion.json", records);
    Write("checkList/checkList.json", records);

    const Replacements inSave(Path("")), inCheckFolder(Path("checkList"));
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
    EXPECT_EQ(Read("checkList/checkList.json"), Server().VersionList(kShelf));
    EXPECT_FALSE(Has("stale0/a") || Has("stale299/a") || Has("checkList/stale299.json"));
    EXPECT_EQ(Read("ui/a"), "1");
    EXPECT_EQ(inSave.Count()["LocalVersion.json"], 1);
    EXPECT_EQ(inCheckFolder.Count()["checkList.json"], 1);
}

// With its folder gone, such a module must not count as whole.
TEST_F(DownloadMgrTest, AModuleWhoseCheckFileCannotBeTrustedIsNotInstalled) {
    const std::pair<const char*, std::string> spoiled[] = {
        {"random bytes", std::string("\x93\x1f\0\xc4{", 5)},
        {"an empty object", "{}"},
        {"an array", R"(["ui/a"])"},
        {"a folder", ""},
        {"missing", ""},
    };
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    for (const auto& [spoil, bytes] : spoiled) {
        SCOPED_TRACE(spoil);
        Wipe();
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        fs::remove_all(Path("ui"));
        fs::remove(Path("checkList/ui.json"));
        if (spoil == std::string_view("a folder")) {
            fs::create_directory(Path("checkList/ui.json"));
        } else if (spoil != std::string_view("missing")) {
            Write("checkList/ui.json", bytes);
        }
        Relaunch();
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::NotInstalled);
        EXPECT_TRUE(Update({"ui.zip"}));
        EXPECT_THAT(Http().Requests(), SizeIs(1));
        EXPECT_EQ(Read("ui/a"), "1");
        EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::UpToDate);
    }
    // An archive that lists nothing, or nothing readable, installs a module that lists no files and stays installed.
    for (const desktop::ZipEntries& listing : {desktop::ZipEntries{}, desktop::ZipEntries{{"ui.json", "{}"}},
                                               desktop::ZipEntries{{"ui.json", "{damaged"}}}) {
        Wipe();
        desktop::ZipEntries files = listing;
        files.emplace_back("ui/a", "1");
        Server().Publish(kShelf, "ui.zip", MakeZip(files));
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(Http().Requests(), SizeIs(0));
        EXPECT_EQ(Read("checkList/ui.json"), "");
    }
}

// The old copy stays whole on disk and recorded, so that an offline start still has the module.
TEST_F(DownloadMgrTest, APatchKilledDuringItsUnpackLeavesTheOldCopyInstalled) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    constexpr PatchStore::Layout kLayout{
        .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};
    for (const std::size_t step : {1, 2}) {
        SCOPED_TRACE(step);
        Wipe();
        Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}});
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        const PatchStore::Codes installed = PatchStore(kLayout).GetInstalledCodes();
        const std::string before = m_disk.Listing("save");
        const std::string update = MakeZip({{"ui/a", "new"}, {"ui/b", "new"}, {"ui.json", R"({"ui/a":"","ui/b":""})"}});
        const std::string download = Path("ui.zip");
        m_disk.Write("save/ui.zip", update);
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            PatchStore(kLayout).Install("ui.zip", "0123", download);
        }));
        EXPECT_EQ(Read("ui/a"), "new");

        morva::FileUtils::getInstance()->setWritablePath(Path(""));
        PatchStore store(kLayout);
        EXPECT_EQ(store.GetInstalledCodes(), installed);
        EXPECT_TRUE(store.CheckEssentialFiles({"ui.zip"}));
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(Http().Requests(), SizeIs(0));
        EXPECT_EQ(m_disk.Listing("save"), before);
    }
}

// A next version that turns a folder into a file and a file into a folder lands. Killed before any step of its unpack,
// its setting aside of what stands in the way among them, the old copy stays installed and whole.
TEST_F(DownloadMgrTest, AnUpdateThatTurnsAFolderIntoAFileAndAFileIntoAFolderLandsAndAKillLeavesTheOldCopy) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    constexpr PatchStore::Layout kLayout{
        .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};
    Server().PublishModule(kShelf, "ui", {{"ui/x/a.png", "old a"}, {"ui/y", "old y"}, {"ui/z.png", "old z"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    const PatchStore::Codes installed = PatchStore(kLayout).GetInstalledCodes();
    const std::string before = m_disk.Listing("save");
    const desktop::ZipEntries update = {{"ui/x", "new x"}, {"ui/y/b.png", "new b"}, {"ui/z.png", "new z"}};
    constexpr std::size_t kSteps = 5;  // the file set aside, and the check file and three files moved in
    for (std::size_t step = 0; step < kSteps; ++step) {
        SCOPED_TRACE(step);
        Write("ui.zip",
              MakeZip({{"ui.json", R"({"ui/x":"","ui/y/b.png":"","ui/z.png":""})"}, update[0], update[1], update[2]}));
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            PatchStore(kLayout).Install("ui.zip", "0123", Path("ui.zip"));
        }));
        morva::FileUtils::getInstance()->setWritablePath(Path(""));
        PatchStore store(kLayout);
        EXPECT_EQ(store.GetInstalledCodes(), installed);
        EXPECT_TRUE(store.CheckEssentialFiles({"ui.zip"}));
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(Http().Requests(), SizeIs(0));
        EXPECT_EQ(m_disk.Listing("save"), before);
    }
    Server().PublishModule(kShelf, "ui", update);
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_EQ(Read("ui/x") + Read("ui/y/b.png") + Read("ui/z.png"), "new xnew bnew z");
    EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::UpToDate);
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_THAT(Http().Requests(), SizeIs(0));
    const std::string listing = m_disk.Listing("save");
    EXPECT_EQ(listing.find(".unzip-"), std::string::npos) << listing;
}

// A next version that turns a file into a folder and a folder into a file, and moves the files of a folder elsewhere.
// Killed before any step of its install, from the first set aside to the keep, and then swept at a start without a
// server, the folder holds one version whole and recorded: the old one, or the new one, which nothing of the old
// outlives; the files that it supersedes go with the unpack, not after it.
TEST_F(DownloadMgrTest, AKillAtAnyStepOfAnInstallLeavesOneVersionWhole) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    constexpr PatchStore::Layout kLayout{
        .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};
    constexpr int kKept = 5;
    desktop::ZipEntries v1 = {{"notices/a", "old a"}, {"notices/b/x", "old x"}};
    desktop::ZipEntries v2 = {{"notices/a/y", "new y"}, {"notices/b", "new b"}};
    std::string v1List = R"({"notices/a":"","notices/b/x":"")";
    std::string v2List = R"({"notices/a/y":"","notices/b":"")";
    for (int number = 0; number < kKept; ++number) {
        const std::string file = "k" + std::to_string(number) + ".txt";
        v1.emplace_back("notices/keep/" + file, "k");
        v2.emplace_back("notices/moved/" + file, "k");
        v1List += R"(,"notices/keep/)" + file + R"(":"")";
        v2List += R"(,"notices/moved/)" + file + R"(":"")";
    }
    v1.insert(v1.begin(), {"notices.json", v1List + "}"});
    v2.insert(v2.begin(), {"notices.json", v2List + "}"});
    const auto install = [&](const desktop::ZipEntries& entries, const std::string& code) {
        Write("notices.zip", MakeZip(entries));
        return PatchStore(kLayout).Install("notices.zip", code, Path("notices.zip"));
    };
    ASSERT_TRUE(install(v2, "v2"));
    const std::string whole2 = m_disk.Listing("save/notices");
    Wipe();
    ASSERT_TRUE(install(v1, "v1"));
    const std::string before = m_disk.Listing("save");
    const std::string whole1 = m_disk.Listing("save/notices");
    // The file set aside for the folder a, the check file and seven files moved in, the folder keep set aside, and five
    // records moved in; and the keep.
    constexpr std::size_t kSteps = 16;
    for (std::size_t step = 0; step < kSteps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            install(v2, "v2");
        }));
        morva::FileUtils::getInstance()->setWritablePath(Path(""));
        fs::remove(Path("notices.zip"));  // the download, which a start removes
        EXPECT_TRUE(morva::undoUnfinishedUnpacks(Path("")));
        const std::string listing = m_disk.Listing("save");
        EXPECT_EQ(listing.find(".unzip-"), std::string::npos) << listing;
        const PatchStore::Codes installed = PatchStore(kLayout).GetInstalledCodes();
        if (step + 1 < kSteps) {
            EXPECT_EQ(listing, before);
            EXPECT_EQ(installed, PatchStore::Codes({{"notices.zip", "v1"}}));
        } else {
            EXPECT_EQ(m_disk.Listing("save/notices"), whole2);
            EXPECT_EQ(installed, PatchStore::Codes({{"notices.zip", "v2"}}));
        }
        ASSERT_TRUE(install(v2, "v2"));
        EXPECT_EQ(m_disk.Listing("save/notices"), whole2);
        EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), PatchStore::Codes({{"notices.zip", "v2"}}));
        Wipe();
        ASSERT_TRUE(install(v1, "v1"));
        ASSERT_EQ(m_disk.Listing("save/notices"), whole1);
    }
}

// The frames that the main thread has run since it was made, as a host's do.
class FrameCount {
public:
    FrameCount() {
        morva::Director::getInstance().getScheduler().scheduleUpdate(this, 0, [this](float) { ++m_frames; });
    }
    FrameCount(const FrameCount&) = delete;
    FrameCount& operator=(const FrameCount&) = delete;
    ~FrameCount() { morva::Director::getInstance().getScheduler().unscheduleUpdate(this); }
    [[nodiscard]] int Frames() const { return m_frames; }

private:
    std::atomic<int> m_frames = 0;
};

// Each install stops before its third move until the frames have gone on, which they do only while it runs on a
// thread of its own; the events and the error callback come as they did, on the main thread: one module installs, the
// other's archive cannot be unpacked, is fetched again from the next site each time, and is given up on at last.
TEST_F(DownloadMgrTest, TheFramesGoOnWhileModulesInstallAndTheirCallbacksKeepTheirOrder) {
    constexpr int kFrames = 100;
    constexpr std::size_t kPausedMove = 2;
    desktop::ZipEntries files;
    for (int number = 0; number < 10; ++number) {
        files.emplace_back("ui/" + std::to_string(number), "new");
    }
    Server().PublishModule(kShelf, "ui", files);
    Server().Publish(kShelf, "bad.zip", MakeZip({{"bad.json", ""}, {"ok.png", "1"}, {"../outside", "2"}}));
    Relaunch();
    const std::thread::id main = std::this_thread::get_id();
    FrameCount frames;
    std::atomic<int> paused = 0;
    std::atomic<int> starved = 0;
    std::atomic<int> onMain = 0;
    morva::setExtractionHook([&](std::size_t step) {
        if (step != kPausedMove) {
            return;
        }
        onMain += std::this_thread::get_id() == main ? 1 : 0;
        const int from = frames.Frames();
        ++paused;
        starved += test::WaitUntil([&] { return frames.Frames() >= from + kFrames; }) ? 0 : 1;
    });
    const std::size_t before = Java().CallsTo("SEND_CUSTOM_EVENT").size();
    EXPECT_FALSE(Update({"ui.zip", "bad.zip"}));
    morva::setExtractionHook({});
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(starved, 0) << "the frames stopped while the module installed";
    EXPECT_EQ(onMain, 0);
    EXPECT_EQ(Read("ui/9"), "new");
    EXPECT_FALSE(Has("ok.png"));
    std::vector<std::string> events;
    const auto calls = Java().CallsTo("SEND_CUSTOM_EVENT");
    for (auto call = calls.begin() + static_cast<std::ptrdiff_t>(before); call != calls.end(); ++call) {
        if (const std::string code = std::get<std::string>(call->arguments[0]); !code.starts_with("80040")) {
            events.push_back(code + " " + std::get<std::string>(call->arguments[1]));
        }
    }
    std::vector<std::string> expected = {"80080 0", "80041 2", "80042 0", "80042 0"};
    for (int retry = 1; retry <= 5; ++retry) {
        expected.insert(expected.end(), {"80043 0", "80046 Url=" + Server().SiteUrl(0) + " ,File=bad.zip", "80041 1"});
    }
    expected.insert(expected.end(), {"80043 0", "80045 bad.zip"});
    EXPECT_EQ(events, expected);
    EXPECT_THAT(m_errors, ElementsAre(testing::StartsWith("9  Version Download Fail.\nFile: bad.zip,")));
    EXPECT_FALSE(m_manager->IsFinish());
}

// The records of an install are written with its files, within its unpack: a kill before any step from the first
// record to the keep, and then a start, leaves the old copy whole and recorded, or, once kept, the new one whole and
// recorded, which is not fetched again.
TEST_F(DownloadMgrTest, AKillAtAnyStepOfAnInstallsRecordsLeavesOneVersionWholeAndRecorded) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    constexpr PatchStore::Layout kLayout{
        .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};
    const std::string update = MakeZip({{"ui/a", "new"}, {"ui/b", "new"}, {"ui.json", R"({"ui/a":"","ui/b":""})"}});
    const std::string code = morva::md5Hex(update);
    constexpr std::size_t kFirstRecord = 4;  // after the three moves and the removal of ui/gone
    // The check file, its folder file and its sizes, the check list and the version file; and the keep.
    constexpr std::size_t kKept = kFirstRecord + 5;
    for (std::size_t step = kFirstRecord; step <= kKept; ++step) {
        SCOPED_TRACE(step);
        Wipe();
        Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}, {"ui/gone", "old"}});
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        const std::string before = m_disk.Listing("save");
        const PatchStore::Codes installed = PatchStore(kLayout).GetInstalledCodes();
        m_disk.Write("save/ui.zip", update);
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            PatchStore(kLayout).Install("ui.zip", code, Path("ui.zip"));
        }));

        morva::FileUtils::getInstance()->setWritablePath(Path(""));
        fs::remove(Path("ui.zip"));  // the download, which a start removes
        PatchStore store(kLayout);
        EXPECT_TRUE(store.CheckEssentialFiles({"ui.zip"}));
        store.ForgetUntrusted({"ui.zip"});
        if (step < kKept) {
            EXPECT_EQ(m_disk.Listing("save"), before);
            EXPECT_EQ(store.GetInstalledCodes(), installed);
        } else {
            EXPECT_EQ(Read("ui/a") + Read("ui/b"), "newnew");
            EXPECT_FALSE(Has("ui/gone"));
            EXPECT_EQ(store.GetInstalledCodes(), PatchStore::Codes({{"ui.zip", code}}));
            EXPECT_EQ(Read("checkList/ui.json"), R"({"ui/a":"","ui/b":""})");
        }
        Server().Publish(kShelf, "ui.zip", update);
        EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(step < kKept ? 1 : 0));
        EXPECT_EQ(Read("ui/a") + Read("ui/b") + Read("ui/gone"), "newnew");
    }
}

// What an archive brings to list its files is read from it before the unpack: one that cannot be read fails the
// install, and the old copy stays whole and recorded.
TEST_F(DownloadMgrTest, AnArchiveWhoseCheckFileCannotBeReadLeavesTheOldCopy) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    const PatchStore::Codes installed =
        PatchStore({.versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true})
            .GetInstalledCodes();
    morva::Settings::set("patch.maxCheckFileBytes", "100");
    const std::map<std::string, std::string> archives{
        {"damaged",
         test::WithBadChecksum(MakeZip({{"ui.json", test::kStoredAsItIs}, {"ui/a", "new"}}), test::kStoredAsItIs)},
        {"too long", MakeZip({{"ui.json", R"({"ui/a":")" + std::string(100, 'x') + "\"}"}, {"ui/a", "new"}})},
    };
    for (const auto& [what, archive] : archives) {
        SCOPED_TRACE(what);
        Server().Publish(kShelf, "ui.zip", archive);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RelaunchAndUpdate({"ui.zip"}));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr(what == "damaged" ? R"(: cannot read the entry "ui.json": CRC error)"
                                                         : R"(: the entry "ui.json" is longer than 100 bytes)"));
        EXPECT_EQ(Read("ui/a"), "old");
        EXPECT_EQ(
            PatchStore({.versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true})
                .GetInstalledCodes(),
            installed);
    }
}

// A program of its own on the fixture's folder, which patches the module from the first site and ends with status 0 on
// success. `first` runs before it starts.
pid_t StartPatching(const std::string& site, const std::function<void()>& first) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    first();
    DownloadMgr manager;
    bool failed = !manager.LoadVersionData();
    manager.UpdateVersion(
        site, {"ui.zip"}, [&](auto, const std::string&) { failed = true; }, kLobbyScene);
    while (!manager.IsFinish() && !failed) {
        test::EngineTest::StepFrames();
    }
    ::_exit(failed ? EXIT_FAILURE : EXIT_SUCCESS);
}

// Until a byte comes or every writer has closed.
void AwaitPipe(int pipe) {
    char byte = 0;
    while (::read(pipe, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Two programs on one writable folder patch the same module from one version to the next: both at once, or one whole
// while the other waits just before its last move, when the check file that it brought lies in the folder already.
// Each downloads under names of its own and adopts the check file of its own archive, so both succeed and leave the new
// version whole, with its list.
class TwoProgramsTest : public DownloadMgrTest {
protected:
    static constexpr int kFiles = 2000;
    static constexpr std::size_t kMoves = kFiles + 2;  // with the check file, first, and the one file of its own

    static std::string Version(const std::string& content, const std::string& own) {
        desktop::ZipEntries files{{"ui.json", ""}};
        json::ObjectBuilder listed;
        for (int number = 0; number <= kFiles; ++number) {
            files.emplace_back("ui/" + (number < kFiles ? std::to_string(number) : own), content);
            listed.Add(files.back().first, "");
        }
        files.front().second = json::Write(listed);
        return MakeZip(files);
    }
    void PatchTogether(bool isNested);
};

void TwoProgramsTest::PatchTogether(bool isNested) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    Wipe();
    // Nested, the runner finds the lock held past its wait and leaves the update to the waiter.
    morva::Settings::set("unpack.lockWaitMilliseconds", isNested ? "300" : "60000");
    Server().Publish(kShelf, "ui.zip", Version("old", "old only"));
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    Server().Publish(kShelf, "ui.zip", Version("new", "new only"));
    Write("Version.json", Server().VersionList(kShelf));

    // The parent lets both go at once by closing `gate`; when nested, the waiter tells the runner that it has
    // paused through `paused`, and goes on once the parent, which has seen the runner end, closes `done`.
    int gate[2];
    int paused[2];
    int done[2];
    ASSERT_TRUE(::pipe(gate) == 0 && ::pipe(paused) == 0 && ::pipe(done) == 0);
    const auto keepOnly = [&](int kept) {
        for (const int end : {gate[1], paused[1], done[1]}) {
            if (end != kept) {
                ::close(end);
            }
        }
    };
    const pid_t waiter = StartPatching(Server().SiteUrl(0), [&] {
        keepOnly(paused[1]);
        if (!isNested) {
            return AwaitPipe(gate[0]);
        }
        morva::setExtractionHook([&](std::size_t step) {
            if (step + 1 == kMoves) {
                EXPECT_EQ(::write(paused[1], "p", 1), 1);
                AwaitPipe(done[0]);
            }
        });
    });
    const pid_t runner = StartPatching(Server().SiteUrl(0), [&] {
        keepOnly(-1);
        AwaitPipe(isNested ? paused[0] : gate[0]);
    });
    keepOnly(done[1]);
    int runnerStatus = -1;
    ASSERT_EQ(::waitpid(runner, &runnerStatus, 0), runner);
    ::close(done[1]);
    int waiterStatus = -1;
    ASSERT_EQ(::waitpid(waiter, &waiterStatus, 0), waiter);
    for (const int end : {gate[0], paused[0], done[0]}) {
        ::close(end);
    }
    EXPECT_TRUE(WIFEXITED(runnerStatus));
    EXPECT_EQ(WEXITSTATUS(runnerStatus), isNested ? EXIT_FAILURE : EXIT_SUCCESS);
    EXPECT_EQ(waiterStatus, 0);
    morva::Settings::reset();

    int stale = 0;
    for (int number = 0; number < kFiles; ++number) {
        stale += Read("ui/" + std::to_string(number)) == "new" ? 0 : 1;
    }
    EXPECT_EQ(stale, 0);
    EXPECT_TRUE(Read("ui/new only") == "new" && !Has("ui/old only"));
    const std::string code = Server().EntryOf(kShelf, "ui.zip").substr(0, kCodeLength);
    EXPECT_EQ(Read("LocalVersion.json"), R"({"/ui.zip":")" + code + "\"}");
    EXPECT_EQ(Read("checkList/checkList.json"), Read("LocalVersion.json"));
    const auto listed = json::Parse(Read("checkList/ui.json"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(json::Members(*listed).size(), kFiles + 1);
    EXPECT_TRUE(json::Has(*listed, "ui/new only"));
    const std::string listing = m_disk.Listing("save");
    EXPECT_EQ(listing.find(".tmp"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(".unzip-"), std::string::npos) << listing;
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(0));
}

// The program ends while a module installs: the end waits for the install, which is then whole and recorded. Killed,
// the program leaves the old copy, as a kill of an install on the main thread did.
TEST_F(DownloadMgrTest, AnEndWhileAModuleInstallsWaitsForItAndAKillLeavesTheOldCopy) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    constexpr std::size_t kPausedMove = 1;
    Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}, {"ui/b", "old"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    Server().PublishModule(kShelf, "ui", {{"ui/a", "new"}, {"ui/b", "new"}});
    Write("Version.json", Server().VersionList(kShelf));
    const std::string before = m_disk.Listing("save");
    const pid_t killed = StartPatching(Server().SiteUrl(0), [] { test::KillBeforeMove(kPausedMove); });
    int status = -1;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    morva::FileUtils::getInstance()->setWritablePath(Path(""));
    Relaunch();
    EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::Outdated);
    EXPECT_EQ(m_disk.Listing("save"), before);

    std::atomic<bool> isPaused = false;
    std::atomic<bool> isEnding = false;
    morva::setExtractionHook([&](std::size_t step) {
        if (step == kPausedMove) {
            isPaused = true;
            std::ignore = test::WaitUntil([&] { return isEnding.load(); });
        }
    });
    BeginUpdate({"ui.zip"});
    ASSERT_TRUE(StepWhileWaiting([&] { return isPaused || HasEnded(); }));
    isEnding = true;
    m_manager.reset();
    morva::setExtractionHook({});
    StepFrames();
    EXPECT_EQ(Read("ui/a") + Read("ui/b"), "newnew");
    EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
    EXPECT_EQ(m_disk.Listing("save").find(".unzip-"), std::string::npos);
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_THAT(Http().Requests(), SizeIs(0));
}

// A program killed while it unpacks leaves a module half moved, and another that runs already takes the lock next. Its
// change undoes what the killed unpack left before it looks at a record (and is refused while it cannot), and so finds
// the old copy whole and keeps its record; killed in turn before its own unpack moves anything, it leaves the old copy
// whole and recorded, which the next start does not fetch again.
TEST_F(DownloadMgrTest, AChangeAfterAKilledUnpackKeepsTheRecordOfTheOldCopyThatItPutsBack) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    constexpr std::size_t kKilledMove = 1;  // once ui/a has moved, and before ui/b
    const desktop::ZipEntries old = {{"ui/a", "old"}, {"ui/b", "old"}};
    Server().PublishModule(kShelf, "ui", old);
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    const std::string records = Read("LocalVersion.json");
    Server().PublishModule(kShelf, "ui", {{"ui/a", "newer"}, {"ui/b", "newer"}});
    Write("Version.json", Server().VersionList(kShelf));
    const std::string before = m_disk.Listing("save");

    const pid_t first = StartPatching(Server().SiteUrl(0), [] { test::KillBeforeMove(kKilledMove); });
    int status = -1;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(Read("ui/a") + Read("ui/b"), "newerold");

    // While the undo cannot be made, the change is refused before it judges any record.
    morva::setDiskHook([](morva::DiskChange change, const fs::path&, const fs::path& to) {
        return change == morva::DiskChange::Rename && morva::isStagingFolderName(to.parent_path().filename().native())
                   ? std::make_error_code(std::errc::io_error)
                   : std::error_code();
    });
    Relaunch();
    EXPECT_FALSE(Update({"ui.zip"}));
    morva::setDiskHook({});
    EXPECT_THAT(m_errors, ElementsAre(testing::HasSubstr("cannot be undone now")));
    EXPECT_EQ(Read("LocalVersion.json"), records);

    // Paused at the first write into its own staging folder, which comes after any undo and before any move.
    int paused[2] = {-1, -1};
    int gate[2] = {-1, -1};
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t second = StartPatching(Server().SiteUrl(0), [paused, gate] {
        morva::setDiskHook(
            [pause = paused[1], wait = gate[0]](morva::DiskChange change, const fs::path& path, const fs::path&) {
                if (change == morva::DiskChange::Write &&
                    morva::isStagingFolderName(path.parent_path().filename().native())) {
                    EXPECT_EQ(::write(pause, "p", 1), 1);
                    AwaitPipe(wait);
                }
                return std::error_code();
            });
    });
    ::close(paused[1]);
    AwaitPipe(paused[0]);
    EXPECT_EQ(Read("LocalVersion.json"), records);
    EXPECT_EQ(Read("ui/a") + Read("ui/b"), "oldold");
    ::kill(second, SIGKILL);
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (const int end : {paused[0], gate[0], gate[1]}) {
        ::close(end);
    }

    morva::FileUtils::getInstance()->setWritablePath(Path(""));
    EXPECT_EQ(m_disk.Listing("save"), before);
    Server().PublishModule(kShelf, "ui", old);
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_THAT(Http().Requests(), SizeIs(0));
    EXPECT_EQ(Read("LocalVersion.json"), records);
}

TEST_F(TwoProgramsTest, OneInsideTheOthersUnpack) {
    PatchTogether(true);
}

TEST_F(TwoProgramsTest, AtOnce) {
    PatchTogether(false);
}

// While another program holds the lock, the download goes on, and so do the frames once it has arrived; it is
// installed once the holder lets go, after a look at what the holder installed meanwhile: the same version is not
// unpacked again, and another is replaced.
TEST_F(DownloadMgrTest, APatchDownloadsAndGoesOnFrameByFrameWhileAnotherProgramHoldsTheLock) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string update = MakeZip({{"ui.json", R"({"ui/a":""})"}, {"ui/a", "new"}});
    const std::string other = MakeZip({{"ui.json", R"({"ui/a":""})"}, {"ui/a", "other"}});
    constexpr PatchStore::Layout kLayout{
        .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};
    const auto install = [&](const std::string& archive) {
        return [&, archive] {
            Write("held.zip", archive);
            return PatchStore(kLayout).Install("ui.zip", morva::md5Hex(archive), Path("held.zip"));
        };
    };
    const struct {
        const char* meanwhile;
        std::function<bool()> change;
        std::size_t unpacks;
    } cases[] = {
        {"nothing", [] { return true; }, 1},
        {"the same version", install(update), 0},
        {"another version", install(other), 1},
    };
    morva::Settings::set("unpack.lockWaitMilliseconds", "20000");
    for (const auto& [meanwhile, change, unpacks] : cases) {
        SCOPED_TRACE(meanwhile);
        Wipe();
        Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}});
        ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
        Server().Publish(kShelf, "ui.zip", update);
        Relaunch();
        test::LockHolder holder(change);
        std::size_t moves = 0;
        morva::setExtractionHook([&](std::size_t) { ++moves; });
        BeginUpdate({"ui.zip"});
        ASSERT_TRUE(StepWhileWaiting([&] { return m_manager->GetPercentage() == kFullPercentage || HasEnded(); }));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
        int frames = 0;
        EXPECT_TRUE(StepWhileWaiting([&] { return HasEnded() || ++frames > 30; }));
        EXPECT_FALSE(HasEnded());
        EXPECT_THAT(m_errors, testing::IsEmpty());
        EXPECT_EQ(Read("ui/a"), "old");

        holder.LetGo();
        ASSERT_TRUE(StepWhileWaiting([&] { return HasEnded(); }));
        morva::setExtractionHook({});
        EXPECT_THAT(m_errors, testing::IsEmpty());
        EXPECT_EQ(Read("ui/a"), "new");
        EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
        EXPECT_EQ(moves > 0 ? 1U : 0U, unpacks);
        EXPECT_EQ(m_disk.Listing("save").find(".tmp-"), std::string::npos) << m_disk.Listing("save");
    }
    morva::Settings::reset();
}

// A verified download is held as this program's own without a gap from its making until it is installed: another
// program's start between any two frames, while the change waits for the lock, leaves it, and it is not downloaded
// again.
TEST_F(DownloadMgrTest, AnotherProgramsStartBetweenTwoFramesLeavesAVerifiedDownload) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    Server().PublishModule(kShelf, "ui", {{"ui/a", "new"}});
    Server().PublishModule(kShelf, "more", {{"more/a", "1"}});
    Relaunch();
    morva::Settings::set("unpack.lockWaitMilliseconds", "20000");
    const auto anotherStart = [&] {
        const pid_t other = ::fork();
        if (other == 0) {
            morva::FileUtils::getInstance()->setWritablePath(Path(""));
            ::_exit(EXIT_SUCCESS);
        }
        int status = -1;
        EXPECT_EQ(::waitpid(other, &status, 0), other);
    };
    testing::internal::CaptureStderr();
    {
        test::LockHolder holder;
        BeginUpdate({"ui.zip", "more.zip"});
        ASSERT_TRUE(StepWhileWaiting([&] {
            anotherStart();
            return m_manager->GetPercentage() == kFullPercentage || HasEnded();
        }));
        int frames = 0;
        EXPECT_TRUE(StepWhileWaiting([&] {
            anotherStart();
            return HasEnded() || ++frames > 10;
        }));
        holder.LetGo();
        ASSERT_TRUE(StepWhileWaiting([&] { return HasEnded(); }));
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr("cannot hold the download")));
    EXPECT_THAT(m_errors, testing::IsEmpty());
    EXPECT_EQ(Read("ui/a") + Read("more/a"), "new1");
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
    EXPECT_THAT(Http().RequestsTo(ArchivePath("more.zip")), SizeIs(1));
    morva::Settings::reset();
}

// A lock of a verified download that fails for a cause of the system's own, as where the disk has no locks to give just
// now, is said as that cause, and the archive is downloaded again.
TEST_F(DownloadMgrTest, AHeldDownloadThatCannotBeLockedIsSaidWithItsCauseAndFetchedAgain) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    int refusals = 0;
    morva::setDiskHook([&](morva::DiskChange change, const fs::path& path, const fs::path&) {
        const bool isRefused =
            change == morva::DiskChange::Hold && path.filename().string().starts_with("ui.zip") && refusals++ == 0;
        return isRefused ? std::make_error_code(std::errc::no_lock_available) : std::error_code();
    });
    testing::internal::CaptureStderr();
    const bool isUpdated = RelaunchAndUpdate({"ui.zip"});
    const std::string said = testing::internal::GetCapturedStderr();
    morva::setDiskHook({});
    EXPECT_TRUE(isUpdated);
    EXPECT_THAT(said, testing::ContainsRegex("cannot hold the download " + Path("ui.zip") +
                                             "[^ ]* until it is installed: cannot lock it: " + std::strerror(ENOLCK) +
                                             "; it is downloaded again"));
    EXPECT_THAT(said, testing::Not(testing::HasSubstr("another program")));
    EXPECT_EQ(Read("ui/a"), "1");
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(2));
}

// Past the wait, the update is reported failed with the cause, as a refusal of the lock, the frames having gone on, and
// the content stays as it was; what had arrived is removed at once, and the next update downloads it again.
TEST_F(DownloadMgrTest, APatchThatCannotTakeTheLockWithinItsWaitLeavesTheContentForALaterUpdate) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    Server().PublishModule(kShelf, "ui", {{"ui/a", "new"}});
    Relaunch();
    morva::Settings::set("unpack.lockWaitMilliseconds", "300");
    {
        test::LockHolder holder;
        holder.Stop();
        int frames = 0;
        BeginUpdate({"ui.zip"});
        testing::internal::CaptureStderr();
        EXPECT_TRUE(StepWhileWaiting([&] { return ++frames && HasEnded(); }));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot update the content: cannot take the lock of the unpacks in " +
                                       Path("").substr(0, Path("").size() - 1) +
                                       ": another program holds it, and did not let it go within 300 ms"));
        EXPECT_GT(frames, 10);
        EXPECT_THAT(m_errors, ElementsAre(testing::AllOf(testing::StartsWith("15 "),
                                                         testing::HasSubstr("did not let it go within 300 ms"))));
        EXPECT_EQ(Read("ui/a"), "old");
        EXPECT_EQ(m_disk.Listing("save").find(".tmp-"), std::string::npos) << m_disk.Listing("save");
    }
    Http().ClearRequests();
    EXPECT_TRUE(Update({"ui.zip"}));
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
    EXPECT_EQ(Read("ui/a"), "new");
    morva::Settings::reset();
}

// Neither a query of the state nor a saved name waits for another program's lock: while it is held, the query answers
// as it would and leaves the stale module for a later call, and the name is not saved, which is tracked as a failure.
// Once the holder has let go, both are done.
TEST_F(DownloadMgrTest, AQueryAndASavedNameDoNotWaitWhileAnotherProgramHoldsTheLock) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    Server().PublishModule(kShelf, "old", {{"old/a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip", "old.zip"}));
    Server().Withdraw(kShelf, "old.zip");
    Relaunch();
    const std::string records = Read("LocalVersion.json");
    const std::vector<std::string> files = {"ui.zip", "old.zip"};
    morva::Settings::set("unpack.lockWaitMilliseconds", "1000");
    {
        const test::LockHolder holder;
        const std::size_t tracked = Java().CallsTo("SendGoogleAnalyticsEventTracker").size();
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_manager->GetPatchState(files), PatchState::Outdated);
        m_manager->SaveFileNameToLocalversion("build", "34");
        const std::string held = "now: another program holds the lock of the unpacks; it is left for a later call";
        EXPECT_THAT(
            testing::internal::GetCapturedStderr(),
            testing::AllOf(testing::HasSubstr("cannot delete the modules that the server no longer lists " + held),
                           testing::HasSubstr("cannot set build in " + Path("LocalVersion.json") + " " + held)));
        EXPECT_EQ(Read("LocalVersion.json"), records);
        EXPECT_EQ(Read("old/a"), "1");
        EXPECT_THAT(Java().CallsTo("SendGoogleAnalyticsEventTracker"), SizeIs(tracked + 1));
    }
    EXPECT_EQ(m_manager->GetPatchState(files), PatchState::Outdated);
    m_manager->SaveFileNameToLocalversion("build", "34");
    EXPECT_FALSE(Has("old/a"));
    EXPECT_EQ(Read("LocalVersion.json"),
              R"({"/ui.zip":")" + Server().EntryOf(kShelf, "ui.zip").substr(0, kCodeLength) + R"(","build":34})");
    morva::Settings::reset();
}

// Two programs on one folder are offered different lists: each installs by its own, and what it keeps is by its own,
// whatever the other saved since.
TEST_F(DownloadMgrTest, EachOfTwoProgramsOfferedDifferentListsPatchesByItsOwn) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    Server().PublishModule(kShelf, "ui", {{"ui/a", "first"}});
    Server().PublishModule(kShelf, "mine", {{"mine/a", "1"}});
    const std::string mine = Server().VersionList(kShelf);
    Server().Withdraw(kShelf, "mine.zip");
    Server().PublishModule(kShelf, "ui", {{"ui/a", "second"}});
    Server().PublishModule(kShelf, "theirs", {{"theirs/a", "2"}});
    const std::string theirs = Server().VersionList(kShelf);
    Server().PublishModule(kShelf, "ui", {{"ui/a", "first"}});
    Server().PublishModule(kShelf, "mine", {{"mine/a", "1"}});

    m_manager.emplace();
    ASSERT_TRUE(m_manager->LoadVersionData(mine));
    // The other program saves its list and patches by it, between this one's load and its update.
    const pid_t other = ::fork();
    if (other == 0) {
        DownloadMgr manager;
        bool failed = !manager.LoadVersionData(theirs);
        manager.UpdateVersion(
            Server().SiteUrl(0), {"ui.zip", "theirs.zip"}, [&](auto, const std::string&) { failed = true; },
            kLobbyScene);
        while (!manager.IsFinish() && !failed) {
            test::EngineTest::StepFrames();
        }
        ::_exit(failed ? EXIT_FAILURE : EXIT_SUCCESS);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Read("Version.json"), theirs);
    EXPECT_EQ(Read("ui/a") + Read("theirs/a"), "second2");

    EXPECT_TRUE(Update({"ui.zip", "mine.zip"}));
    EXPECT_EQ(Read("ui/a") + Read("mine/a"), "first1");
    EXPECT_FALSE(Has("theirs/a"));
    EXPECT_EQ(Read("LocalVersion.json"), mine);
}

TEST_F(DownloadMgrTest, AWithdrawnArchiveThatIsStillRequestedDoesNotHoldUpTheOthers) {
    Server().PublishModule(kShelf, "withdrawn", {{"a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"withdrawn.zip"}));
    Server().Withdraw(kShelf, "withdrawn.zip");
    Server().PublishModule(kShelf, "ui", {{"b", "2"}});
    const std::vector<std::string> files{"withdrawn.zip", "ui.zip"};
    EXPECT_TRUE(RelaunchAndUpdate(files));
    EXPECT_TRUE(Has("b") && !Has("a"));
    EXPECT_EQ(Read("LocalVersion.json"), Server().VersionList(kShelf));
    EXPECT_EQ(m_manager->GetPatchState(files), PatchState::UpToDate);
}

// The table holds the names of the list that loaded last: an archive that only an earlier list offered is not on offer,
// and is neither downloaded nor kept.
TEST_F(DownloadMgrTest, AnArchiveThatOnlyAnEarlierListOfferedIsNoLongerOnOffer) {
    Server().PublishModule(kShelf, "old", {{"old/a", "1"}});
    m_manager.emplace();
    m_manager->InsertCDNSite(Server().SiteUrl(0));
    ASSERT_TRUE(m_manager->LoadVersionData(Server().VersionList(kShelf)));
    Server().Withdraw(kShelf, "old.zip");
    Server().PublishModule(kShelf, "new", {{"new/a", "2"}});
    ASSERT_TRUE(m_manager->LoadVersionData(Server().VersionList(kShelf)));
    Http().ClearRequests();
    EXPECT_TRUE(Update({"new.zip", "old.zip"}));
    EXPECT_THAT(Http().Requests(), SizeIs(1));
    EXPECT_TRUE(Has("new/a") && !Has("old/a"));
}

// A code that is no MD5 digest of an archive, empty too, is the server's fault, not a withdrawal: the update fails,
// also when another archive of it arrives, and the installed module stays with its record.
TEST_F(DownloadMgrTest, AFaultyCodeFailsTheUpdateAndTheInstalledModuleStays) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    const std::string records = Read("LocalVersion.json");
    const std::string code = Server().EntryOf(kShelf, "ui.zip").substr(0, kCodeLength);
    std::string upper = code;
    std::ranges::transform(upper, upper.begin(), [](unsigned char digit) { return std::toupper(digit); });
    Server().PublishModule(kShelf, "news", {{"news/b", "2"}});
    const std::string news = Server().EntryOf(kShelf, "news.zip").substr(0, kCodeLength);
    Http().ClearRequests();
    for (const std::string& faulty : {std::string(), std::string("0123"), upper, code + "0"}) {
        SCOPED_TRACE(faulty);
        for (const std::vector<std::string>& files : {std::vector<std::string>{"ui.zip"}, {"ui.zip", "news.zip"}}) {
            fs::remove_all(Path("news"));
            m_manager.emplace();
            ASSERT_TRUE(m_manager->LoadVersionData(R"({"/ui.zip":")" + faulty + R"(","/fresh.zip":")" + faulty +
                                                   R"(","/news.zip":")" + news + "\"}"));
            EXPECT_EQ(m_manager->GetPatchState({"ui.zip"}), PatchState::Outdated);
            EXPECT_EQ(m_manager->GetPatchState({"fresh.zip"}), PatchState::NotInstalled);
            EXPECT_FALSE(Update(files));
            EXPECT_THAT(m_errors, ElementsAre("11 Error(11)"));
            EXPECT_EQ(Read("ui/a"), "1");
            EXPECT_THAT(Read("LocalVersion.json"), testing::HasSubstr(R"("/ui.zip":")" + code + "\""));
            EXPECT_EQ(Has("news/b"), files.size() == 2);
        }
    }
    for (const auto& request : Http().Requests()) {
        EXPECT_THAT(request.target, testing::Not(testing::HasSubstr("ui.zip")));
    }
    EXPECT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    EXPECT_THAT(Read("LocalVersion.json"), testing::HasSubstr(records.substr(1, records.size() - 2)));
}

// A file of a withdrawn module that cannot be removed just now keeps the module's check file, so that a later update
// removes it once it can. Not even root may remove an immutable file.
TEST_F(DownloadMgrTest, AFileOfAWithdrawnModuleThatCannotBeRemovedIsRemovedByALaterUpdate) {
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}, {"b", "2"}});
    ASSERT_TRUE(RelaunchAndUpdate({"ui.zip"}));
    Server().Withdraw(kShelf, "ui.zip");
    {
        const Immutable pinned(Path("ui/a"));
        if (!pinned.IsSet()) {
            GTEST_SKIP() << "no immutable files on this disk";
        }
        testing::internal::CaptureStderr();
        EXPECT_TRUE(RelaunchAndUpdate({}));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot remove " + Path("ui/a") + ": " + std::strerror(EPERM)));
        EXPECT_TRUE(Has("ui/a") && Has("checkList/ui.json"));
        EXPECT_FALSE(Has("b"));
        EXPECT_EQ(Read("LocalVersion.json"), "{}");
    }
    EXPECT_TRUE(RelaunchAndUpdate({}));
    EXPECT_FALSE(Has("ui/a") || Has("checkList/ui.json"));
    EXPECT_EQ(Read("checkList/checkList.json"), "{}");
}

TEST_F(DownloadMgrTest, ASavedNameKeepsItsKindOfValueAndAFailureToSaveIsTracked) {
    Relaunch();
    m_manager->SaveFileNameToLocalversion("/ui.zip", "12");
    m_manager->SaveFileNameToLocalversion("build", "34");
    EXPECT_EQ(Read("LocalVersion.json"), R"({"/ui.zip":"12","build":34})");
    EXPECT_EQ(PatchStore({}).GetCodeFromFile("LocalVersion.json", "ui.zip"), "12");

    test::PutObstacle(m_disk, "save/LocalVersion.json");
    m_manager->SaveFileNameToLocalversion("build", "35");
    EXPECT_THAT(Java().CallsTo("SendGoogleAnalyticsEventTracker"), SizeIs(1));
}

TEST_F(DownloadMgrTest, NoNameLeadsOutOfTheFolderOrRemovesIt) {
    Write("bystander", "kept");
    const std::string checkFile = R"({"":1, ".":1, "/":1, "./":1, "..\\outside":1, "x/../../outside":1, "x\\a":1})";
    Server().Publish(kShelf, "listing.zip", MakeZip({{"listing.json", checkFile}, {"x/a", "1"}}));
    Server().Publish(kShelf, "entry.zip", MakeZip({{"../outside", "overwritten"}}));
    Server().Publish(kShelf, "../outside", "overwritten");
    EXPECT_TRUE(RelaunchAndUpdate({"listing.zip"}));
    EXPECT_FALSE(Update({"entry.zip"}));
    EXPECT_FALSE(Update({"../outside"}));

    Server().Withdraw(kShelf, "listing.zip");
    EXPECT_TRUE(RelaunchAndUpdate({}));
    EXPECT_FALSE(Has("x/a"));
    EXPECT_EQ(Read("bystander"), "kept");
}

}  // namespace
}  // namespace Tavrin
