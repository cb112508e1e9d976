// Reads of the program's own files that fail, as a failing disk or a process out of descriptors makes them.
#pragma once

#include <cerrno>
#include <optional>
#include <string>

#include "platform/engine/OwnFile.h"

namespace test {

// Until it goes, every bounded read of the file fails at the step (at each, when none is given) with the errno.
class FailingReads {
public:
    explicit FailingReads(std::string path, int error = EIO, std::optional<morva::ReadStep> step = {});
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
    ~FailingReads();
};

// Reads of the file fail with EIO whenever a folder stands in its place, for the rest of the process.
void FailReadsWhileItStands(const std::string& path);

}  // namespace test
