/*
 * Covers the formatting, encoding conversion and tracing of texts. The formatter and some
 * conversions report bad input by throwing, others by an empty or shortened result, while tracing
 * swallows errors so that a log line cannot break its caller.
 */
#include <gmock/gmock.h>

#include "Kelmar/Exception.h"
#include "Kelmar/Sprintf.h"
#include "Kelmar/StringBuffer.h"
#include "Kelmar/TextEncoding.h"
#include "Kelmar/TraceListeners.h"

namespace Kelmar {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::ThrowsMessage;
using enum TextEncodingType;

TEST(Sprintf, WritesEachArgumentByItsOwnType) {
    // The argument's own type decides, not the letter: the byte 10 prints as a number, %s takes an
    // int and %d takes a text.
    EXPECT_EQ(Sprintf("%d %02X %s %d", true, std::uint8_t{10}, 5, "text"), "1 0A 5 text");
    EXPECT_EQ(Sprintf("%d|%4u|%03d|%.2f", std::int64_t{1} << 40, 7, -5, 0.125 * 3), "1099511627776|   7|-05|0.38");
    EXPECT_EQ(Sprintf("%2% %1%", "a", std::string("b")), "b a");
    EXPECT_THAT([] { return Sprintf("%d %d", 1); }, ThrowsMessage<std::runtime_error>(EndsWith(" format=%d %d\n")));
}

TEST(Exception, TellsFileLineAndMessage) {
    EXPECT_STREQ(Exception(99, "FileManager", "IsFileExist", Exception::kNotImplemented).what(),
                 "File: FileManager, Line: 99, What: Not implemented");
}

TEST(TextEncoding, ConvertsBetweenCodePages) {
    // The target encoding comes before the source encoding.
    EXPECT_EQ(ConvertString("魚a", Big5, Utf8),
              "\xB3\xBD"
              "a");
    EXPECT_EQ(ConvertString_BIG5_TO_UTF8("\xB3\xBD"), "魚");
    EXPECT_EQ(NarrowString(WidenString("魚🐟")), "魚🐟");
    EXPECT_EQ(NarrowString(L""), "");
}

TEST(TextEncoding, OnlyBig5SkipsWhatItCannotConvert) {
    EXPECT_EQ(ConvertString("a🐟b", Big5, Utf8), "ab");
    // The literal is split because b is a hex digit and would otherwise join the escape before it.
    EXPECT_EQ(ConvertString("a\xFF"
                            "b",
                            Utf8, Big5),
              "ab");
    EXPECT_EQ(ConvertString("a🐟b", Ascii, Utf8), "");
    EXPECT_EQ(ConvertString("a", TextEncodingType{1}, Utf8), "");
    // A lead byte with nothing after it throws, unlike the stray byte above, which is skipped.
    EXPECT_THAT([] { return ConvertString_BIG5_TO_UTF8("\xB3"); },
                ThrowsMessage<Exception>(EndsWith("Invalid operation")));
}

TEST(TextEncoding, ATextThatIsNotValidWidensToNothingWithoutThrowing) {
    EXPECT_EQ(TryWidenString("魚a"), L"魚a");
    EXPECT_EQ(TryWidenString(""), L"");
    // In order: a byte UTF-8 never uses, a sequence cut short, a wrong second byte, and an encoded
    // surrogate.
    for (const char* invalid : {"\xFF", "a\xC3", "\xC3\x28", "\xED\xA0\x80"}) {
        EXPECT_EQ(TryWidenString(invalid), std::nullopt) << invalid;
    }
}

TEST(Trace, ReachesListenersFromTheirLevelUpAndNeverThrows) {
    struct Broken : Trace::Listener {
        void Write(Trace::Level, const std::string&) override { throw ++calls; }
        int calls = 0;
    } broken;
    Trace::BufferQueueListener lines;
    Trace::AddListener(&broken, Trace::Level::None);
    Trace::AddListener(&lines, Trace::Level::Info);

    Trace::Write(Trace::Level::None, "never");
    Trace::WriteVerbose("too quiet");
    // Two placeholders but one argument: the formatting error stays inside, and no line arrives.
    Trace::WriteInfo("%s %s", "too few");
    const StringBuffer<3> cut("abcde");

    EXPECT_EQ(cut.View(), "abc");
    EXPECT_THAT(lines.ReadMessages(), ElementsAre("WARNING: StringBuffer - String length overrun the buffer size",
                                                  "  length: 5, maxLength: 3"));
    EXPECT_EQ(broken.calls, 1);
    // Both listeners are locals registered by address, so they must be taken out before the test
    // returns.
    Trace::RemoveListener(&broken);
    Trace::RemoveListener(&lines);
}

}  // namespace
}  // namespace Kelmar
