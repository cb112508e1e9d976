#include "platform/engine/FullDisk.h"

#include <atomic>
#include <cerrno>

namespace morva {
namespace {

std::atomic<bool> g_hasFilledUp = false;

}  // namespace

void noteWriteFailure(const std::error_code& cause) {
    if (cause == std::errc::no_space_on_device || cause == std::error_condition(EDQUOT, std::generic_category())) {
        g_hasFilledUp = true;
    }
}

bool hasDiskFilledUp() {
    return g_hasFilledUp;
}

}  // namespace morva
