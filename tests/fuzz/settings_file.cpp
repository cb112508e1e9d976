// Any bytes as settings.json give each setting as a text, and each number within its bounds or as its fallback.
#include <cstdlib>
#include <string>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempFolder folder;
    static const bool kSet = [] {
        morva::FileUtils::getInstance()->setResourceRoots({folder.Path()});
        return true;
    }();
    static_cast<void>(kSet);
    folder.Write("settings.json", {reinterpret_cast<const char*>(data), size});
    morva::Settings::reset();

    constexpr std::int64_t kFallback = 7;
    constexpr std::int64_t kMost = 1000;
    for (const char* name : {"a", "sound.maxHeldBytes", "text.maxPixels", ""}) {
        const std::int64_t number = morva::Settings::number(name, kFallback, kMost);
        if (number < 1 || number > kMost) {
            std::abort();
        }
        static_cast<void>(morva::Settings::text(name));
    }
    return 0;
}
