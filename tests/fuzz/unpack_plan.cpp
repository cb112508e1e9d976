// Whatever the plan of an unpack that did not end says, its undo stays inside the writable folder and leaves it there,
// with what the program keeps for itself in it as it was.
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Zip.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Deep, so that an escape would do its harm in here.
    const test::TempFolder disk;
    const std::string save = "1/2/3/4/save/";
    const std::string outside = disk.Write("1/2/3/4/outside.json", "precious");
    disk.Write(save + "kept.txt", "kept");
    disk.Write(save + ".unzip-Fuzz00/plan", text);
    disk.Write(save + ".unzip-Fuzz00/0.old", "aside");
    disk.Write(save + ".unzip-Fuzz00/1", "staged");
    // Empty folders, which an undo removes when its plan names them as made: the one outside must stay.
    std::filesystem::create_directories(disk.Path("1/2/3/4/empty"));
    std::filesystem::create_directories(disk.Path(save + "made/deeper/still"));
    const char* const own[] = {"install.key", "UserValues.json", "checkList/notices.json", ".unpack.lock"};
    for (const char* name : own) {
        disk.Write(save + name, "mine");
    }
    struct stat lock {};
    ::stat(disk.Path(save + ".unpack.lock").c_str(), &lock);
    morva::FileUtils::getInstance()->setWritablePath(disk.Path(save));
    static_cast<void>(morva::pathsOfUnpacksUnderWay(disk.Path(save)));
    morva::undoUnfinishedUnpacks(disk.Path(save));
    if (disk.Read("1/2/3/4/outside.json") != "precious" || !std::filesystem::is_directory(disk.Path(save)) ||
        !std::filesystem::is_directory(disk.Path("1/2/3/4/empty"))) {
        std::abort();
    }
    struct stat after {};
    if (::stat(disk.Path(save + ".unpack.lock").c_str(), &after) != 0 || after.st_ino != lock.st_ino) {
        std::abort();
    }
    for (const char* name : own) {
        if (disk.Read(save + name) != "mine") {
            std::abort();
        }
    }
    return 0;
}
