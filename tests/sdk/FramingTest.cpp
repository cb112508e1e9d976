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

}  // namespace
}  // namespace orbeksdk31
