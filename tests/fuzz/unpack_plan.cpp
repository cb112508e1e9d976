// Whatever the plan of an unpack that did not end says, its undo stays inside the writable folder and leaves it there.
#include <cstdlib>
#include <filesystem>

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
    morva::FileUtils::getInstance()->setWritablePath(disk.Path(save));
    static_cast<void>(morva::pathsOfUnpacksUnderWay(disk.Path(save)));
    morva::undoUnfinishedUnpacks(disk.Path(save));
    if (disk.Read("1/2/3/4/outside.json") != "precious" || !std::filesystem::is_directory(disk.Path(save)) ||
        !std::filesystem::is_directory(disk.Path("1/2/3/4/empty"))) {
        std::abort();
    }
    return 0;
}
