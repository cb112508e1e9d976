// The writable folder of a test of the unpack and its undo, across programs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "tests/support/Killed.h"
#include "tests/support/TempFolder.h"

namespace test {

class UnpackFolderTest : public testing::Test {
protected:
    // `lockWait`: what a start waits for another program's unpack, here one that a test stops.
    explicit UnpackFolderTest(const char* lockWaitMilliseconds) {
        morva::Settings::set("unpack.lockWaitMilliseconds", lockWaitMilliseconds);
        files.setWritablePath(disk.Path("writable"));
        const morva::UnpackLock made(disk.Path("writable"));  // its file stays, as the program's own
    }
    ~UnpackFolderTest() override {
        morva::setExtractionHook({});
        morva::setDiskHook({});
        morva::Settings::reset();
    }

    [[nodiscard]] bool HasStagingFolder() const {
        return std::ranges::any_of(std::filesystem::directory_iterator(disk.Path("writable")),
                                   [](const std::filesystem::directory_entry& entry) {
                                       return morva::isStagingFolderName(entry.path().filename().string());
                                   });
    }
    // Whether a program that unpacks the archive into the writable folder dies of the kill before its move `step`.
    [[nodiscard]] bool UnpackDiesBeforeMove(const std::string& archive, std::size_t step) {
        return DiesOfKill([&] {
            KillBeforeMove(step);
            files.unzip(archive, files.getWritablePath(), []() -> bool { KillThisProcess(); });
        });
    }

    TempFolder disk;
    morva::FileUtils& files = *morva::FileUtils::getInstance();
};

}  // namespace test
