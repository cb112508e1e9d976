#pragma once

#include <cstdio>

#include <sys/types.h>

#include "platform/engine/graphics/Sdl.h"

namespace test {

// A virtual screen of the window's size, which is the process's display while it lives.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    // With the real pointer, in pixels from the top left.
    [[nodiscard]] bool Click(int x, int y) const;

private:
    morva::Handle<FILE, pclose> m_output{popen("echo $$; exec Xvfb -displayfd 1 -noreset -screen 0 1136x640x24", "r")};
    pid_t m_process = 0;
};

}  // namespace test
