#pragma once

// The whole desktop program, from its command line to its exit status. Looked up by name, so not mangled.
extern "C" [[gnu::visibility("default")]] int RunDesktopHost(int argc, char** argv);

// The file that holds it, beside the program.
inline constexpr const char* kDesktopHostLibrary = "libpelmora_host.so";
