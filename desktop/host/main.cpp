// The desktop program opens the host as a device's Java side opens the library: with dlopen, its symbols kept local.
// The hundred and more shared libraries under the library then stay out of the global scope, which each library
// opened later (the GL driver with its shader compiler) would otherwise search for every symbol that it binds.
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "desktop/host/Entry.h"

int main(int argc, char** argv) {
    // Found through this program's run path, which is its own folder.
    void* host = dlopen(kDesktopHostLibrary, RTLD_LAZY | RTLD_LOCAL);
    auto* run = host == nullptr ? nullptr : reinterpret_cast<decltype(&RunDesktopHost)>(dlsym(host, "RunDesktopHost"));
    if (run == nullptr) {
        std::fprintf(stderr, "cannot start the host: %s\n", dlerror());
        return EXIT_FAILURE;
    }
    return run(argc, argv);
}
