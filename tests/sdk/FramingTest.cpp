#include <gmock/gmock.h>

#include "sdk/Framing.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> Drain(Framer& framer) {
    std::vector<std::string> texts;
    while (const auto frame = framer.next()) {
        texts.push_back(framer.decode(*frame));
    }
    return texts;
}

TEST(Framer, FindsTheSameTextsWhereverTheStreamIsCut) {
    const std::pair<ProtocolVersion, std::string> streams[] = {
        {ProtocolVersion::LengthHeader, R"(0015{"cmd":"alive"}0002{}0009{"unfin)"},
        {ProtocolVersion::Base64, "eyJjbWQiOiJhbGl2ZSJ9\0\0e30=\0e30"s},
    };
    for (const auto& [version, stream] : streams) {
        for (std::size_t size = 1; size <= stream.size(); ++size) {
            Framer framer(version, 1024);
            std::vector<std::string> texts;
            for (std::size_t start = 0; start < stream.size(); start += size) {
                framer.append(stream.substr(start, size));
                std::ranges::move(Drain(framer), std::back_inserter(texts));
            }
            EXPECT_THAT(texts, ElementsAre(R"({"cmd":"alive"})", "{}")) << size;
        }
    }
}

TEST(Framer, TheHeaderIsAsWideAsTheFrameSizeAndBoundsTheText) {
    EXPECT_EQ(Framer(ProtocolVersion::LengthHeader, 10000).encode("{}"), "00002{}");
    const Framer narrow(ProtocolVersion::LengthHeader, 999);
    EXPECT_EQ(narrow.encode(std::string(999, 'x')), "999" + std::string(999, 'x'));
    EXPECT_EQ(narrow.encode(std::string(1000, 'x')), std::nullopt);
    EXPECT_EQ(Framer(ProtocolVersion{7}, 999).encode("{}"), "e30=\0"s);
}

TEST(Framer, AHeaderThatIsNotDigitsBreaksTheStream) {
    for (const std::string header : {"-002", "+002", " 002", "00x2", "{\"a\""}) {
        Framer framer(ProtocolVersion::LengthHeader, 1024);
        framer.append("0002[]" + header + "{}0002{}");
        EXPECT_THAT(Drain(framer), ElementsAre("[]")) << header;
        EXPECT_TRUE(framer.isBroken()) << header;
    }
}

TEST(Framer, AWebSocketMessageMayHaveAWiderHeader) {
    Framer framer(ProtocolVersion::LengthHeader, 1024);
    framer.appendMessage("00002{}00003{");
    EXPECT_THAT(Drain(framer), ElementsAre("{}"));
    framer.appendMessage(" }");
    EXPECT_THAT(Drain(framer), ElementsAre("{ }"));
    framer.appendMessage("0002");
    EXPECT_THAT(Drain(framer), IsEmpty());
    framer.appendMessage("{}");
    EXPECT_THAT(Drain(framer), ElementsAre("{}"));
}

TEST(Framer, AFrameLongerThanTheLimitBreaksTheStreamInEitherForm) {
    constexpr std::size_t kLimit = 8;
    const struct {
        ProtocolVersion version;
        std::string stream;
        std::vector<std::string> texts;
        const char* fault;
    } cases[] = {
        {ProtocolVersion::LengthHeader,
         "0008" + std::string(8, 'a') + "0009{",
         {std::string(8, 'a')},
         "a frame of 9 bytes is longer than the limit of 8"},
        {ProtocolVersion::Base64,
         "YWJjZGVm\0YWJjZGVmZw"s,
         {"abcdef"},
         "a frame of 10 bytes and more is longer than the limit of 8"},
        {ProtocolVersion::Base64, "YWJjZGVmZw==\0e30=\0"s, {}, "a frame of 12 bytes is longer than the limit of 8"},
    };
    for (const auto& [version, stream, texts, fault] : cases) {
        Framer framer(version, 1024, kLimit);
        framer.append(stream);
        EXPECT_THAT(Drain(framer), testing::ElementsAreArray(texts)) << stream;
        EXPECT_EQ(framer.fault(), fault);
        framer.append("0002{}");
        EXPECT_THAT(Drain(framer), IsEmpty()) << "nothing after it is framed";
    }
    Framer framer(ProtocolVersion::Base64, 1024, kLimit);
    framer.appendMessage("YWJjZGVmZw");
    EXPECT_THAT(Drain(framer), IsEmpty());
    EXPECT_TRUE(framer.isBroken()) << "a whole message too";
}

}  // namespace
}  // namespace orbeksdk31
