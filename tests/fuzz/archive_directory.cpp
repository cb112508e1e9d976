// Whatever bytes an archive holds, its directory is read within the limit of entries, and every name that the reader
// takes stays inside the folder and is named as no staging folder or temporary, with a size for each.
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ZipEntry.h"
#include "platform/engine/zip/Archive.h"
#include "platform/engine/zip/Names.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::size_t kMaxEntries = 64;

void CheckContents(const morva::unzip::Contents& contents) {
    std::uint64_t bytes = 0;
    for (const std::uint64_t size : contents.sizes) {
        bytes = size > std::numeric_limits<std::uint64_t>::max() - bytes ? std::numeric_limits<std::uint64_t>::max()
                                                                         : bytes + size;
    }
    if (contents.names.size() > kMaxEntries || contents.names.size() != contents.sizes.size() ||
        contents.size.entries != contents.names.size() || contents.size.declaredBytes != bytes) {
        std::abort();
    }
    for (const std::string& name : contents.names) {
        if ((name != "./" && !morva::staysInsideFolder(name)) || morva::unzip::hasReservedStep(name)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = [] {
        morva::Settings::set("unpack.maxEntries", std::to_string(kMaxEntries));
        return true;
    }();
    static_cast<void>(limited);
    const test::TempFolder disk;
    const std::string path = disk.Write("a.zip", std::string(reinterpret_cast<const char*>(data), size));
    try {
        const morva::unzip::Archive archive = morva::unzip::openArchive(path);
        CheckContents(morva::unzip::checkedContents(archive.get()));
    } catch (const std::runtime_error&) {
        // refused with its cause
    }
    try {
        static_cast<void>(morva::readZipEntry(path, "a", 1024));
    } catch (const std::runtime_error&) {
        // refused with its cause
    }
    return 0;
}
