#pragma once

#include <string>
#include <string_view>

#include "Brel2/Command.h"

namespace Tavrin {

inline constexpr std::string_view COMPACT_MARKER = "c0mPr1$s";

// A compact text is the marker and a zlib stream. Whatever cannot be converted is given back as it came.
class DataCompressor {
public:
    [[nodiscard]] static std::string Compress(const std::string& text);
    [[nodiscard]] static std::string Decompress(const std::string& text);
};

// A command whose content is the restored next text of a received one. Throws Kelmar::Exception when there is no such
// text, or it does not fit.
class CompactCommand : public Brel2::Command {
public:
    explicit CompactCommand(const Brel2::Command& received);
};

}  // namespace Tavrin
