#include "Kelmar/TextEncoding.h"

#include <cerrno>
#include <mutex>
#include <optional>

#include <iconv.h>

#include "Kelmar/Exception.h"
#include "Kelmar/Trace.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"

namespace Kelmar {
namespace {

static_assert(sizeof(wchar_t) == 4, "wide text is converted as UTF-32");

constexpr char kLenientBig5[] = "big5//ignore";
// No character grows more than this, from one byte to UTF-32.
constexpr std::size_t kMaxGrowth = 4;

std::optional<std::string> TryConvert(std::string_view text, const std::string& toCode, const std::string& fromCode) {
    try {
        return ConvertStringEx(text, toCode, fromCode);
    } catch (const Exception& error) {
        Trace::Write(Trace::Level::Error, Sprintf("%s, Function: %s", error.what(), error.GetFunction()));
        return std::nullopt;
    }
}

// glibc heeds "//ignore" only in the target's name, and reports an error even then, so Apply does the skipping.
bool SkipsBadBytes(std::string_view code) {
    return code.ends_with("//ignore");
}

std::string WithoutSuffix(const std::string& code) {
    return code.substr(0, code.find("//"));
}

// glibc loads and unloads its conversion modules under a lock that ThreadSanitizer cannot see. Opening and closing
// under this one as well shows it that a module is loaded before another thread uses it.
std::mutex& ModuleMutex() {
    static std::mutex mutex;
    return mutex;
}

void CloseConverter(iconv_t handle) {
    const std::lock_guard lock(ModuleMutex());
    iconv_close(handle);
}

}  // namespace

const char* GetCodeName(TextEncodingType type) {
    switch (type) {
        case TextEncodingType::ShiftJis:
            return "shift_jis";
        case TextEncodingType::Gbk:
            return "gbk";
        case TextEncodingType::Big5:
            return "cp950";
        case TextEncodingType::Utf16:
            return "utf-16le";
        case TextEncodingType::Utf32:
            return "utf-32le";
        case TextEncodingType::Ascii:
            return "ascii";
        case TextEncodingType::Utf8:
            return "utf-8";
    }
    Trace::Warn("GetCodeName", "Invalid text encoding type", {Sprintf("  type: %u", type)});
    throw Exception("GetCodeName", Exception::kInvalidArgument);
}

TextConverter::TextConverter(std::string toCode, std::string fromCode)
    : m_toCode(std::move(toCode)), m_fromCode(std::move(fromCode)) {
    iconv_t handle = [&] {
        const std::lock_guard lock(ModuleMutex());
        return iconv_open(WithoutSuffix(m_toCode).c_str(), WithoutSuffix(m_fromCode).c_str());
    }();
    if (reinterpret_cast<std::intptr_t>(handle) == -1) {
        const int cause = errno;
        Trace::Fail("TextConverter", "Open iconv failed",
                    {Sprintf("  errno: %d", cause), Sprintf("  toCode: %s, fromCode: %s", m_toCode, m_fromCode)});
        throw Exception("TextConverter", Exception::kInvalidOperation);
    }
    m_handle.reset(handle, &CloseConverter);
}

std::string TextConverter::Apply(std::string_view input) {
    iconv(m_handle.get(), nullptr, nullptr, nullptr, nullptr);
    std::string work(input);
    std::string output((input.size() + 1) * kMaxGrowth, '\0');
    char* from = work.data();
    char* to = output.data();
    std::size_t fromLeft = work.size();
    std::size_t toLeft = output.size();

    while (fromLeft > 0 && iconv(m_handle.get(), &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
        const int cause = errno;
        if (cause == E2BIG || !(SkipsBadBytes(m_toCode) || SkipsBadBytes(m_fromCode))) {
            Trace::Fail("Apply", "iconv convert failed",
                        {Sprintf("  errno: %d", cause), Sprintf("  toCode: %s, fromCode: %s", m_toCode, m_fromCode),
                         Sprintf("  input: %s", morva::toHex(input))});
            throw Exception("Apply", Exception::kInvalidOperation);
        }
        if (fromLeft > 0) {
            ++from;
            --fromLeft;
        }
    }
    output.resize(output.size() - toLeft);
    return output;
}

std::string NarrowString(std::wstring_view text, TextEncodingType type) {
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return ConvertStringEx(bytes, GetCodeName(type), GetCodeName(TextEncodingType::Utf32));
}

std::wstring WidenString(std::string_view text, TextEncodingType type) {
    const std::string bytes = ConvertStringEx(text, GetCodeName(TextEncodingType::Utf32), GetCodeName(type));
    std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
    bytes.copy(reinterpret_cast<char*>(wide.data()), bytes.size());
    return wide;
}

std::optional<std::wstring> TryWidenString(std::string_view text, TextEncodingType type) {
    try {
        return WidenString(text, type);
    } catch (const Exception&) {
        return std::nullopt;  // which Apply has traced
    }
}

std::string ConvertString(std::string_view text, TextEncodingType to, TextEncodingType from) try {
    const std::string toCode = GetCodeName(to);
    const std::string fromCode = GetCodeName(from);
    std::optional<std::string> converted = TryConvert(text, toCode, fromCode);
    if (!converted && from == TextEncodingType::Big5) {
        converted = TryConvert(text, toCode, kLenientBig5);
    } else if (!converted && to == TextEncodingType::Big5) {
        converted = TryConvert(text, kLenientBig5, fromCode);
    }
    if (!converted) {
        Trace::Warn("ConvertString", Sprintf("ConvertString to=%s, from=%s failed", toCode, fromCode));
    }
    return converted.value_or("");
} catch (const Exception&) {
    return {};  // an unknown encoding, which GetCodeName has traced
}

std::string ConvertStringEx(std::string_view text, const std::string& toCode, const std::string& fromCode) {
    return TextConverter(toCode, fromCode).Apply(text);
}

std::string ConvertString_BIG5_TO_UTF8(std::string_view text) {
    return NarrowString(WidenString(text, TextEncodingType::Big5));
}

std::string Base64Encode(std::string_view bytes) {
    return morva::base64Encode(bytes);
}

std::string Base64Decode(std::string_view text) {
    auto bytes = morva::base64Decode(text);
    if (!bytes) {
        throw Exception("Base64Decode", Exception::kInvalidArgument);
    }
    return *std::move(bytes);
}

}  // namespace Kelmar
