#include <cstdio>
#include <vector>

#include "desktop/host/Host.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return desktop::RunHost(arguments, [](const desktop::Options&) { return std::make_unique<morva::Application>(); });
}
