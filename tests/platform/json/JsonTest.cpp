/*
 * Checks the JSON reader and writer: tolerant access to members, exact causes for refused texts,
 * and output that keeps the order of the input. Parse gives a document whose numbers are
 * converted, and refuses one past a double's range. ParseWritten keeps the spelling of each number
 * and so accepts such numbers. Both are held to the same nesting limit and report running out of
 * memory as a fault.
 */
#include <limits>

#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "tests/support/BoundedMemory.h"

namespace {

TEST(Json, WrongShapesGiveTheFallback) {
    const auto data = json::Parse(R"({"seat":2,"sn":9007199254740993,"name":"a\u0000b","list":[1.5]})").value();

    EXPECT_EQ(json::IntOr(data, "seat", 0), 2);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; read through one it would come
    // back as 9007199254740992.
    EXPECT_EQ(json::Int64Or(data, "sn", 0), 9007199254740993);
    EXPECT_EQ(json::TextOr(data, "name", ""), std::string("a\0b", 3));
    EXPECT_EQ(json::FloatOr(json::Element(json::Member(data, "list"), 0), 0), 1.5f);

    // The fallback covers a number too large for an int, a value of another type, a member asked
    // of an array and, below, an element of an absent list.
    EXPECT_EQ(json::IntOr(data, "sn", -1), -1);
    EXPECT_EQ(json::IntOr(data, "name", -1), -1);
    EXPECT_EQ(json::IntOr(json::Member(data, "list"), "seat", -1), -1);
    EXPECT_TRUE(json::Element(json::Member(data, "absent"), 3).IsNull());
}

// The library writes through a null that its allocator answers; the documents' allocator throws instead.
TEST(Json, AParseThatCannotHaveItsMemoryIsRefused) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the address space cannot be bounded here";
    }
    // Even at 2 bytes a value the array would need 100'000'000 bytes, more than the 67'108'864 of
    // kRoom. The text is built outside the bounded part, so it is the parse that runs out.
    constexpr std::size_t kNumbers = 50'000'000;
    constexpr std::size_t kRoom = 64 * 1024 * 1024;
    std::string text = "[";
    for (std::size_t number = 0; number < kNumbers; ++number) {
        text += "0,";
    }
    // Turns the last comma into the closing bracket, so the text is valid and only memory can be
    // the cause of its refusal.
    text.back() = ']';
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        std::string fault;
        std::string writtenFault;
        return !json::Parse(text, fault) && fault == "out of memory" && !json::ParseWritten(text, writtenFault) &&
               writtenFault == "out of memory";
    }));
}

TEST(Json, RefusesBrokenAndBottomlessTexts) {
    EXPECT_FALSE(json::Parse(""));
    EXPECT_FALSE(json::Parse(R"({"a":1)"));
    EXPECT_FALSE(json::Parse(std::string(100'000, '[') + std::string(100'000, ']')));

    // The depth is reported even where closing brackets are missing too. A run of { alone fails
    // earlier: the second one, at byte 1, stands where a member's name must be. 129 levels are one
    // too many, and a text that breaks off is faulted at its length, 6 for the unfinished object.
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {[] {
             std::string deep;
             for (int depth = 0; depth < 200'000; ++depth) {
                 deep += R"({"a":)";
             }
             return deep;
         }(),
         "it nests arrays or objects more than 128 deep"},
        {std::string(200'000, '{'), "it is not JSON: Missing a name for object member. at byte 1"},
        {std::string(129, '[') + std::string(129, ']'), "it nests arrays or objects more than 128 deep"},
        {R"({"a":1)", "it is not JSON: Missing a comma or '}' after an object member. at byte 6"},
        {"", "it is not JSON: The document is empty. at byte 0"},
    };
    for (const auto& [text, fault] : cases) {
        std::string found;
        EXPECT_FALSE(json::Parse(text, found));
        EXPECT_EQ(found, fault) << text.substr(0, 20);
    }
    // Brackets within strings nest nothing.
    std::string fault;
    // 128 levels are still allowed. The string also holds an escaped quote: taken for the string's
    // end, it would leave the real closing quote to open another string.
    EXPECT_TRUE(json::Parse(std::string(128, '[') + R"("[[[{\"")" + std::string(128, ']'), fault)) << fault;
}

TEST(Json, WritesMembersInOrderAndOnlyFiniteNumbers) {
    auto data = json::Parse(R"({ "b": 1, "a": 2 })").value();
    data["a"].SetDouble(std::numeric_limits<double>::infinity());
    // JSON has no infinity, so 0.0 is written in its place. b stays before a, as read and not
    // sorted.
    EXPECT_EQ(json::Write(data), R"({"b":1,"a":0.0})");
}

// Each number is kept as written, one past a double's range too, and leaves the rest of the text readable; strings that
// look like numbers stay strings.
TEST(Json, NumbersAreKeptAsWrittenEvenPastADoublesRange) {
    // A 1 and 400 zeros, so 1e400, where a double ends near 1.8e308.
    const std::string past = "1" + std::string(400, '0');
    const std::string text =
        "\xEF\xBB\xBF"
        R"({"past":)" +
        past + R"(,"s":"-1e999 \" 1e999","n":"5","list":[-2.5e400,7,5.10,{"a":-0.50}],"next":1E+300})";
    EXPECT_FALSE(json::Parse(text));
    // Filled beforehand, to show that a successful parse clears it.
    std::string fault = "before";
    auto written = json::ParseWritten(text, fault);
    ASSERT_TRUE(written) << fault;
    EXPECT_EQ(fault, "");
    const json::Value& root = written->Root();
    const json::Value& list = json::Member(root, "list");
    // For a number TextOr gives its spelling, so text alone does not tell 5 from "5"; IsNumber
    // does. An absent member is no number and has no text.
    const struct {
        const json::Value& value;
        bool isNumber;
        std::string asWritten;
    } cases[] = {
        {json::Member(root, "past"), true, past},     {json::Element(list, 0), true, "-2.5e400"},
        {json::Element(list, 2), true, "5.10"},       {json::Member(json::Element(list, 3), "a"), true, "-0.50"},
        {json::Member(root, "next"), true, "1E+300"}, {json::Member(root, "s"), false, R"(-1e999 " 1e999)"},
        {json::Member(root, "n"), false, "5"},        {json::Member(root, "absent"), false, ""},
    };
    for (const auto& [value, isNumber, asWritten] : cases) {
        EXPECT_EQ(written->IsNumber(value), isNumber) << asWritten;
        EXPECT_EQ(json::TextOr(value, ""), asWritten);
    }
    // The three bytes left out are the byte order mark, which is accepted in front of the text but
    // not written back.
    EXPECT_EQ(written->Write(root), text.substr(3));
    EXPECT_EQ(written->Write(list), R"([-2.5e400,7,5.10,{"a":-0.50}])");
    // Moved, it still knows its numbers.
    std::optional<json::Written> moved = std::move(*written);
    EXPECT_TRUE(moved->IsNumber(json::Member(moved->Root(), "past")));

    // A text that is no JSON for another cause, or nests too deeply, is still refused with it.
    const struct {
        // The first offset counts 8 bytes up to the number, the number itself and the comma: 8 +
        // 401 + 1 = 410, the place of the closing brace. In the second text byte 22 is the e that
        // follows the bare point.
        std::string text;
        std::string fault;
    } refused[] = {
        {R"({"past":)" + past + ",}",
         "it is not JSON: Missing a name for object member. at byte " + std::to_string(past.size() + 9)},
        {R"({"past":1e400,"bad":1.e5})", "it is not JSON: Miss fraction part in number. at byte 22"},
        {"[1e400," + std::string(200, '['), "it nests arrays or objects more than 128 deep"},
    };
    for (const auto& [bad, cause] : refused) {
        EXPECT_FALSE(json::ParseWritten(bad, fault));
        EXPECT_EQ(fault, cause) << bad.substr(0, 20);
    }
    // Nor does such a number take in the text that follows it: that is judged as it would be after any number.
    for (const char* bad :
         {R"({"a":"100","t.z":1e400-1})", "[1e400e5]", "[1e400.5]", "[1e400+]", "[-1e400-]", "[12e400.]", "[01e400]"}) {
        EXPECT_FALSE(json::ParseWritten(bad, fault)) << bad;
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // fault; its wording and offset differ from text to text.
        EXPECT_EQ(fault.rfind("it is not JSON: ", 0), 0U) << bad;
    }
    // 1e-400 is too small for a double and would become 0, and -0 could lose its sign; both come
    // back as they were written.
    const std::optional<json::Written> kept = json::ParseWritten("[-1e400,0.5E+400,-0,1e-400]", fault);
    ASSERT_TRUE(kept) << fault;
    EXPECT_EQ(kept->Write(kept->Root()), "[-1e400,0.5E+400,-0,1e-400]");
}

}  // namespace
