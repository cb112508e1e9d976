// Any bytes behind the marker are restored or passed on without harm, and any text survives compression.
#include <cstdlib>

#include "Tavrin/net/DataCompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Tavrin::DataCompressor;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ignore = DataCompressor::Decompress(std::string(Tavrin::COMPACT_MARKER) + bytes);
    if (DataCompressor::Decompress(DataCompressor::Compress(bytes)) != bytes) {
        std::abort();
    }
    return 0;
}
