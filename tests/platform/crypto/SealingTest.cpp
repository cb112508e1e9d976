#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/FailingReads.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace {

using namespace morva;

class SealingTest : public testing::Test {
protected:
    SealingTest() { FileUtils::getInstance()->setWritablePath(m_folder.Path()); }

    test::TempFolder m_folder;
};

TEST_F(SealingTest, OpensWhatItSealedUnderAPrivateKey) {
    const std::string sealed = sealSecret("open sesame", "password").value();
    EXPECT_EQ(base64Decode(sealed)->find("sesame"), std::string::npos);
    EXPECT_NE(sealSecret("open sesame", "password"), sealed);
    EXPECT_EQ(unsealSecret(sealed, "password"), "open sesame");
    EXPECT_EQ(unsealSecret(sealSecret("", "").value(), ""), "");

    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(m_folder.Path("install.key")).permissions(),
              perms::owner_read | perms::owner_write);
}

TEST_F(SealingTest, OpensNothingElse) {
    const std::string sealed = sealSecret("secret", "password").value();
    EXPECT_FALSE(unsealSecret(sealed, "another purpose"));
    EXPECT_FALSE(unsealSecret("secret", "password"));
    const std::string bytes = base64Decode(sealed).value();
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        std::string altered = bytes;
        altered[index] ^= 1;
        EXPECT_FALSE(unsealSecret(base64Encode(altered), "password")) << index;
    }

    // A key with a byte more is set aside whole before a new one replaces it.
    const std::string lengthened = m_folder.Read("install.key") + "\n";
    m_folder.Write("install.key", lengthened);
    EXPECT_EQ(unsealSecret(sealSecret("new", "password").value(), "password"), "new");
    EXPECT_FALSE(unsealSecret(sealed, "password"));
    EXPECT_EQ(m_folder.Read("install.key.damaged"), lengthened);
}

TEST_F(SealingTest, AMacBelongsToItsInstallationAndPurpose) {
    const std::string mac = installationMac("player1", "login code").value();
    EXPECT_EQ(mac.size(), 32U);
    EXPECT_EQ(installationMac("player1", "login code"), mac);
    EXPECT_NE(installationMac("player2", "login code"), mac);
    EXPECT_NE(installationMac("player1", "another purpose"), mac);

    const test::TempFolder another;
    FileUtils::getInstance()->setWritablePath(another.Path());
    EXPECT_NE(installationMac("player1", "login code"), mac) << "another installation tells it";
}

// Two programs on one writable folder, started together on a new one, must come to one key.
TEST_F(SealingTest, ProgramsThatMakeTheKeyAtOnceAllKeepTheSameOne) {
    constexpr int kPrograms = 32;
    int start[2];
    int results[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> children;
    for (int index = 0; index < kPrograms; ++index) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go = 0;
            const bool started = ::read(start[0], &go, 1) == 0;  // all are let go at once, as the pipe closes
            const std::string mac = installationMac("player1", "login code").value_or(std::string(32, '\0'));
            ::_exit(started && ::write(results[1], mac.data(), mac.size()) == ssize_t(mac.size()) ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(results[1]);
    ::close(start[1]);

    std::vector<std::string> macs;
    std::string mac(32, '\0');
    while (::read(results[0], mac.data(), mac.size()) == ssize_t(mac.size())) {
        macs.push_back(mac);
    }
    ::close(results[0]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(macs.size(), std::size_t{kPrograms});
    const std::optional<std::string> kept = installationMac("player1", "login code");
    for (const std::string& each : macs) {
        EXPECT_EQ(each, kept);
    }
}

// The drafts of the key that stand in the folder.
std::vector<std::string> KeyDrafts(const std::string& folder) {
    std::vector<std::string> drafts;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("install.key.tmp-")) {
            drafts.push_back(entry.path());
        }
    }
    return drafts;
}

// Where a program that makes the key stops: as soon as its draft has its name, or once the draft is whole, before it
// links the draft as the key.
enum class DraftMoment { Named, Whole };

// A program that makes the key and stops at `moment`: it tells so through `drafted`, and goes on when the other end of
// `linking` closes, which it closes itself. It then hands its MAC through `results` and exits 0, or fails. With
// `namedOnly`, it makes its temporaries as on a file system without unnamed files.
pid_t DraftingProgram(int drafted, const int (&linking)[2], int results, DraftMoment moment = DraftMoment::Whole,
                      bool namedOnly = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(linking[1]);
        const auto stop = [&] {
            char go = 0;
            if (::write(drafted, "d", 1) != 1 || ::read(linking[0], &go, 1) != 0) {
                ::_exit(2);
            }
        };
        setNamedTemporariesOnlyForTests(namedOnly);
        if (moment == DraftMoment::Named) {
            setTemporaryNamedHookForTests([&](const std::string& temporary) {
                if (std::filesystem::path(temporary).filename().string().starts_with("install.key.tmp-")) {
                    stop();
                }
            });
        }
        setKeyStepHookForTests([&](KeyStep step) {
            if (step == KeyStep::Drafted && moment == DraftMoment::Whole) {
                stop();
            }
        });
        const std::optional<std::string> mac = installationMac("player1", "login code");
        ::_exit(mac && ::write(results, mac->data(), mac->size()) == ssize_t(mac->size()) ? 0 : 1);
    }
    return child;
}

bool EndedWell(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Programs that make the key of a new folder while another starts on it: its start's sweep leaves their drafts, which
// each holds as its own, and all keep one key.
TEST_F(SealingTest, AStartLeavesTheKeyDraftsOfProgramsThatMakeItMeanwhile) {
    constexpr int kDrafting = 3;
    int drafted[2];
    int linking[2];
    int results[2];
    ASSERT_EQ(::pipe(drafted), 0);
    ASSERT_EQ(::pipe(linking), 0);
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> programs;
    for (int index = 0; index < kDrafting; ++index) {
        programs.push_back(DraftingProgram(drafted[1], linking, results[1]));
    }
    ::close(linking[0]);
    char byte = 0;
    for (int index = 0; index < kDrafting; ++index) {
        ASSERT_EQ(::read(drafted[0], &byte, 1), 1);
    }
    ASSERT_EQ(KeyDrafts(m_folder.Path()).size(), std::size_t{kDrafting});

    const pid_t starting = ::fork();
    if (starting == 0) {
        FileUtils::getInstance()->setWritablePath(m_folder.Path());
        const std::optional<std::string> mac = installationMac("player1", "login code");
        ::_exit(mac && ::write(results[1], mac->data(), mac->size()) == ssize_t(mac->size()) ? 0 : 1);
    }
    EXPECT_TRUE(EndedWell(starting));
    EXPECT_EQ(KeyDrafts(m_folder.Path()).size(), std::size_t{kDrafting}) << "the start took none";
    ::close(linking[1]);
    ::close(results[1]);
    for (const pid_t program : programs) {
        EXPECT_TRUE(EndedWell(program));
    }
    std::string mac(32, '\0');
    int macs = 0;
    const std::optional<std::string> kept = installationMac("player1", "login code");
    while (::read(results[0], mac.data(), mac.size()) == ssize_t(mac.size())) {
        EXPECT_EQ(mac, kept);
        ++macs;
    }
    EXPECT_EQ(macs, kDrafting + 1);
    EXPECT_TRUE(KeyDrafts(m_folder.Path()).empty());
    for (const int end : {drafted[0], drafted[1], results[0]}) {
        ::close(end);
    }
}

// A stopped program holds its draft from the moment the draft has its name, whether its file system makes unnamed
// files or not, and a start leaves it; a killed one's is taken, with a line.
TEST_F(SealingTest, AStartLeavesTheKeyDraftOfAStoppedProgramAndTakesAKilledOnes) {
    struct Case {
        int signal;
        DraftMoment moment;
        bool namedOnly;
    };
    for (const auto [signal, moment, namedOnly] :
         {Case{SIGKILL, DraftMoment::Whole, false}, Case{SIGSTOP, DraftMoment::Whole, false},
          Case{SIGKILL, DraftMoment::Named, false}, Case{SIGSTOP, DraftMoment::Named, false},
          Case{SIGKILL, DraftMoment::Named, true}, Case{SIGSTOP, DraftMoment::Named, true}}) {
        SCOPED_TRACE(std::string(strsignal(signal)) + (moment == DraftMoment::Named ? " once named" : " once whole") +
                     (namedOnly ? ", no unnamed files" : ""));
        std::filesystem::remove(m_folder.Path("install.key"));
        int drafted[2];
        int linking[2];
        int results[2];
        ASSERT_EQ(::pipe(drafted), 0);
        ASSERT_EQ(::pipe(linking), 0);
        ASSERT_EQ(::pipe(results), 0);
        const pid_t program = DraftingProgram(drafted[1], linking, results[1], moment, namedOnly);
        char byte = 0;
        ASSERT_EQ(::read(drafted[0], &byte, 1), 1);
        ASSERT_EQ(::kill(program, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, WUNTRACED), program);
        const std::vector<std::string> drafts = KeyDrafts(m_folder.Path());
        ASSERT_EQ(drafts.size(), 1U);

        testing::internal::CaptureStderr();
        FileUtils::getInstance()->setWritablePath(m_folder.Path());
        const std::string log = testing::internal::GetCapturedStderr();
        if (signal == SIGKILL) {
            EXPECT_EQ(log, "removed " + drafts[0] + ", a temporary that no running program held\n");
            EXPECT_TRUE(KeyDrafts(m_folder.Path()).empty());
        } else {
            EXPECT_EQ(log, "");
            EXPECT_EQ(KeyDrafts(m_folder.Path()), drafts);
            ::close(linking[1]);
            ASSERT_EQ(::kill(program, SIGCONT), 0);
            EXPECT_TRUE(EndedWell(program));
            std::string mac(32, '\0');
            ASSERT_EQ(::read(results[0], mac.data(), mac.size()), ssize_t(mac.size()));
            EXPECT_EQ(mac, installationMac("player1", "login code")) << "its key is the one kept";
        }
        for (const int end : {drafted[0], drafted[1], linking[0], linking[1], results[0], results[1]}) {
            ::close(end);
        }
    }
}

// As another program does: the key appears whole, under its name, at once.
void PutKey(const std::string& path, const std::string& key) {
    const std::string draft = path + ".other";
    std::ofstream(draft, std::ios::binary) << key;
    ASSERT_EQ(::link(draft.c_str(), path.c_str()), 0);
    std::filesystem::remove(draft);
}

// Another program acts between this one's look at the key file and what it does with what it saw: each way that the
// other can change the file keeps the other's key, and this program takes it.
TEST_F(SealingTest, AKeyThatAnotherProgramMakesMeanwhileIsTakenAndNeverSetAside) {
    const std::string path = m_folder.Path("install.key");
    const std::string theirs(32, 'k');
    struct Case {
        const char* name;
        std::string before;  // empty: no file
        std::function<void()> meanwhile;
    };
    const std::vector<Case> cases = {
        {"makes it where there was none", {}, [&] { PutKey(path, theirs); }},
        {"sets a damaged one aside and makes it", "short",
         [&] {
             std::filesystem::rename(path, path + ".damaged");
             PutKey(path, theirs);
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        if (!each.before.empty()) {
            std::ofstream(path, std::ios::binary) << each.before;
        }
        bool isDone = false;
        setKeyStepHookForTests([&](KeyStep step) {
            if (step == KeyStep::Looked && !std::exchange(isDone, true)) {
                each.meanwhile();
            }
        });
        const std::optional<std::string> sealed = sealSecret("secret", "password");
        setKeyStepHookForTests({});
        EXPECT_EQ(m_folder.Read("install.key"), theirs);
        EXPECT_FALSE(m_folder.Has("install.key.damaged.2")) << "only the damaged one is set aside";
        ASSERT_TRUE(sealed);
        EXPECT_EQ(unsealSecret(*sealed, "password"), "secret");
    }
}

// A key that cannot be read just now is still the key of what it sealed.
TEST_F(SealingTest, AKeyThatCannotBeReadJustNowOpensNothingAndStays) {
    const std::string sealed = sealSecret("secret", "password").value();
    const std::string key = m_folder.Read("install.key");
    for (const int error : {EIO, EMFILE}) {
        const test::FailingReads failing(m_folder.Path("install.key"), error);
        EXPECT_FALSE(unsealSecret(sealed, "password"));
        EXPECT_FALSE(sealSecret("secret", "password"));
    }
    EXPECT_EQ(m_folder.Read("install.key"), key);
    EXPECT_FALSE(m_folder.Has("install.key.damaged"));
    EXPECT_EQ(unsealSecret(sealed, "password"), "secret");
}

// A key of another size is set aside under a lock of its own, which another program holds only while it moves it: one
// that holds it longer, stopped or any process with a flock of the file, is waited for up to the wait, and the sealing
// fails with the cause; the key stays for a later sealing.
TEST_F(SealingTest, AKeyOfAnotherSizeWhoseLockAnotherProgramHoldsIsWaitedForNoLongerThanTheWait) {
    Settings::set("installationKey.lockWaitMilliseconds", "300");
    const std::string path = m_folder.Path("install.key");
    m_folder.Write("install.key", std::string(33, 'k'));
    {
        test::StoppedProgram holder([&](const std::function<void()>& stop) {
            const Descriptor key(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            if (::flock(key.get(), LOCK_EX) != 0) {
                return false;
            }
            stop();
            return true;
        });
        ASSERT_TRUE(holder.IsStopped());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sealSecret("secret", "password"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(
                      "cannot make the installation key " + path +
                      ": another program holds it, and did not let it go within 300 ms"),
                  std::string::npos);
        EXPECT_EQ(m_folder.Read("install.key"), std::string(33, 'k'));
        EXPECT_TRUE(holder.Kill());
    }
    EXPECT_EQ(unsealSecret(sealSecret("secret", "password").value(), "password"), "secret");
    EXPECT_EQ(m_folder.Read("install.key.damaged"), std::string(33, 'k'));
    Settings::reset();
}

TEST_F(SealingTest, AKeyFileOfThreeGigabytesIsNeverHeld) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::uintmax_t kThreeGigabytes = 3ULL << 30;
    constexpr std::size_t kRoom = 64 << 20;
    const std::string sealed = sealSecret("secret", "password").value();
    std::filesystem::resize_file(m_folder.Path("install.key"), kThreeGigabytes);
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] { return !unsealSecret(sealed, "password"); }));
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        return unsealSecret(sealSecret("new", "password").value(), "password") == "new" &&
               std::filesystem::file_size(m_folder.Path("install.key.damaged")) == kThreeGigabytes;
    }));
}

// The open of a FIFO in the key's place would wait for a writer.
TEST_F(SealingTest, AFifoInThePlaceOfTheKeyIsNoKeyAndIsNotWaitedOn) {
    const std::string key = m_folder.Path("install.key");
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(sealSecret("secret", "password") ? 1 : 0);
    }
    int status = 0;
    const bool ended = test::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::close(::open(key.c_str(), O_WRONLY | O_NONBLOCK));  // lets the child's open go on
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::is_fifo(key));
}

TEST_F(SealingTest, FailsWhereNoKeyCanBeKept) {
    std::filesystem::remove(m_folder.Path());
    EXPECT_FALSE(sealSecret("secret", "password"));
    EXPECT_FALSE(installationMac("player1", "login code"));
}

}  // namespace
