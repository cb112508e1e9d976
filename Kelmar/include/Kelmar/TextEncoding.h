// Conversion between character sets. Unless said otherwise, a failure throws Kelmar::Exception.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Kelmar {

// The values are code-page numbers.
enum class TextEncodingType : unsigned {
    ShiftJis = 932,
    Gbk = 936,
    Big5 = 950,
    Utf16 = 1200,
    Utf32 = 12000,
    Ascii = 20127,
    Utf8 = 65001,
};

// The name that iconv knows it by.
[[nodiscard]] const char* GetCodeName(TextEncodingType type);

class TextConverter {
public:
    TextConverter(std::string toCode, std::string fromCode);

    [[nodiscard]] std::string Apply(std::string_view input);

private:
    std::string m_toCode;
    std::string m_fromCode;
    std::shared_ptr<void> m_handle;
};

[[nodiscard]] std::string NarrowString(std::wstring_view text, TextEncodingType type = TextEncodingType::Utf8);
[[nodiscard]] std::wstring WidenString(std::string_view text, TextEncodingType type = TextEncodingType::Utf8);
// Never throws: empty for a text that is not valid in that encoding, such as outside bytes.
[[nodiscard]] std::optional<std::wstring> TryWidenString(std::string_view text,
                                                         TextEncodingType type = TextEncodingType::Utf8);

// Never throws: a failure gives an empty text. To or from Big5, a second attempt skips what cannot be converted.
[[nodiscard]] std::string ConvertString(std::string_view text, TextEncodingType to, TextEncodingType from);
[[nodiscard]] std::string ConvertStringEx(std::string_view text, const std::string& toCode,
                                          const std::string& fromCode);
[[nodiscard]] std::string ConvertString_BIG5_TO_UTF8(std::string_view text);

[[nodiscard]] std::string Base64Encode(std::string_view bytes);
[[nodiscard]] std::string Base64Decode(std::string_view text);

}  // namespace Kelmar
