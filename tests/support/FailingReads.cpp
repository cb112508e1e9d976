/*
 * Injects read errors through the engine's read fault handler, which answers an errno for a read
 * that shall fail and 0 for one that may go on. Paths are normalized on both sides before they are
 * compared.
 */
#include "tests/support/FailingReads.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace test {
namespace {

std::mutex g_mutex;
std::set<std::string> g_standing;

// So that "a//b" and "a/./b" are "a/b".
std::string Normal(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

}  // namespace

FailingReads::FailingReads(std::string path, int error, std::optional<morva::ReadStep> step) {
    morva::setReadFault([path = Normal(path), error, step](const std::string& read, morva::ReadStep at) {
        return Normal(read) == path && (!step || *step == at) ? error : 0;
    });
}

FailingReads::~FailingReads() {
    morva::setReadFault({});
}

// May be called for several files: each adds to one set, which the handler searches.
void FailReadsWhileItStands(const std::string& path) {
    {
        const std::lock_guard lock(g_mutex);
        g_standing.insert(Normal(path));
    }
    morva::setReadFault([](const std::string& read, morva::ReadStep) {
        const std::lock_guard lock(g_mutex);
        std::error_code ignored;
        // Asked at each read, so the file becomes readable again once the folder is gone.
        return g_standing.contains(Normal(read)) && std::filesystem::is_directory(read, ignored) ? EIO : 0;
    });
}

}  // namespace test
