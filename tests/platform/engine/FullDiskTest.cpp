#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/FullDisk.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

constexpr int kNoMount = 100;

// In a child of its own, on a small file system that is full: 0 when the disk was not said to be full before the
// write, which fails, and is after it.
int ExitOfFullWrite(const std::string& folder, const std::function<bool()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool isMounted = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                               ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") == 0;
        if (!isMounted) {
            std::_Exit(kNoMount);
        }
        const int filler = ::open((folder + "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, '\0');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        const bool wasFull = hasDiskFilledUp();
        const bool isWritten = write();
        std::_Exit(!wasFull && !isWritten && hasDiskFilledUp() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each way of writing a file says when the disk has no room for it.
class FullDiskTest : public test::EngineTest {};

TEST_F(FullDiskTest, AWriteThatFindsNoRoomSaysThatTheDiskIsFull) {
    const std::string folder = WritableFolder().Path("full/");
    std::filesystem::create_directory(folder);
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"a file", [&] { return FileUtils::getInstance()->writeFile(folder + "a.txt", std::string(65536, 'a')); }},
        {"a temporary",
         [&] {
             return FileUtils::getInstance()->writeTemporaryFile(folder + "a.txt", std::string(65536, 'a')).has_value();
         }},
    };
    testing::internal::CaptureStderr();
    for (const auto& [name, write] : writers) {
        const int exit = ExitOfFullWrite(folder, write);
        if (exit == kNoMount) {
            GTEST_SKIP() << "no mount of a small file system here";
        }
        EXPECT_EQ(exit, 0) << name;
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("No space left on device"));
}

// A write that finds room again clears what the disk was said to be, once room has been made; one to another disk does
// not. The steps are told by the child's exit: 0 when each went as it should.
TEST_F(FullDiskTest, TheDiskIsSaidToBeFullWithItsFolderAndCauseUntilAWriteToItFindsRoom) {
    const std::string folder = WritableFolder().Path("full/");
    std::filesystem::create_directory(folder);
    const std::string elsewhere = WritableFolder().Path("elsewhere.txt");
    const auto write = [](const std::string& path) { return FileUtils::getInstance()->writeFile(path, "room"); };
    testing::internal::CaptureStderr();
    const int exit = ExitOfFullWrite(folder, [&] {
        const std::optional<FilledUpDisk> failed = (write(folder + "a.txt"), filledUpDisk());
        const bool isTold = failed && failed->folder + "/" == folder && failed->cause == "No space left on device";
        const bool isStillFull = write(elsewhere) && hasDiskFilledUp();
        ::unlink((folder + "filler").c_str());
        const bool isCleared = write(folder + "b.txt") && !hasDiskFilledUp() && !filledUpDisk();
        std::_Exit(isTold && isStillFull && isCleared ? 0 : 2);
        return false;
    });
    static_cast<void>(testing::internal::GetCapturedStderr());
    if (exit == kNoMount) {
        GTEST_SKIP() << "no mount of a small file system here";
    }
    EXPECT_EQ(exit, 0);
}

}  // namespace
}  // namespace morva
