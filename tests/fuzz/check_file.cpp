// Whatever a check file or a record lists, removing its modules stays inside the writable folder and leaves it there.
#include <cstdlib>
#include <filesystem>

#include "Tavrin/patch/PatchStore.h"
#include "platform/engine/FileUtils.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool allowsLeadingSlash : {false, true}) {
        // Deep, so that an escape would do its harm in here.
        const test::TempFolder disk;
        const std::string save = "1/2/3/4/save/";
        const std::string outside = disk.Write("1/2/3/4/outside.json", "precious");
        disk.Write(save + "checks/module.json", text);
        disk.Write(save + "versions.json", text);
        morva::FileUtils::getInstance()->setWritablePath(disk.Path(save));

        Tavrin::PatchStore store({"versions.json", "checks", allowsLeadingSlash});
        store.Remove("module.zip");
        store.RemoveAllExcept([](const std::string&) { return false; });
        if (!std::filesystem::exists(outside) || !disk.Has(save)) {
            std::abort();
        }
    }
    return 0;
}
