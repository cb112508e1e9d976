#include <gtest/gtest.h>

#include "Brel2/Command.h"
#include "Brel2/Legacy/Types.h"
#include "Brel2/SequenceCommand.h"
#include "Brel2/Types/FinanceTypes.h"
#include "Brel2/Types/PrizeCode.h"
#include "Brel2/Types/UserTypes.h"
#include "Kelmar/Exception.h"

namespace {

using namespace Brel2;
using namespace std::string_literals;

// The operation whose check failed.
std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Kelmar::Exception& error) {
        return error.GetFunction();
    }
    return "none";
}

Command FromWire(const std::string& bytes) {
    Kelmar::MemoryReader reader(bytes);
    Command command;
    command.ReadFromStream(reader);
    return command;
}

TEST(Command, NestsInItsWireForm) {
    const Command outer(1, Command(5, "ab"));
    EXPECT_EQ(outer.GetContent(), "\5\4\0\2\0ab"s);
    const auto inner = outer.ReadContent<Command>();
    EXPECT_EQ(inner.GetType(), 5);
    EXPECT_EQ(inner.ReadContent<std::string>(), "ab");
    EXPECT_EQ(Command(13, std::array<std::uint32_t, 2>{5, 9}).GetContent(), "\5\0\0\0\11\0\0\0"s);
}

TEST(Command, CopiesKeepTheReadPositionAndShareNothing) {
    Command original(1, "one");
    original.WriteContent("two");
    EXPECT_EQ(original.ReadContent<std::string>(), "one");
    Command copy = original.Clone();
    copy.WriteContent("copy");
    original.WriteContent("orig");
    EXPECT_EQ(copy.ReadContent<std::string>(), "two");
    EXPECT_EQ(copy.ReadContent<std::string>(), "copy");
    EXPECT_FALSE(copy.HasUnreadContent());
    EXPECT_EQ(FailureOf([&] { std::ignore = copy.ReadContent<std::string>(); }), "ReadUint16");
    EXPECT_EQ(original.ReadContent<std::string>(), "two");
}

TEST(Command, RefusesWhatDoesNotFit) {
    EXPECT_EQ(Command(1, std::string(2054, 'x')).GetContentLength(), 2056U);
    Command command(1, "kept");
    EXPECT_EQ(FailureOf([&] { command.WriteContent(std::string(2049, 'x')); }), "WriteString");
    EXPECT_EQ(command.GetContent(), "\4\0kept"s);
    EXPECT_EQ(FailureOf([] { FromWire("\1\3\0ab"s); }), "Read");
    EXPECT_NE(FailureOf([] { std::ignore = FromWire("\1\3\0\2\0a"s).ReadContent<std::string>(); }), "none");
}

TEST(Records, HaveTheirFixedLayouts) {
    BrelLegacy::LOGIN_TRANSFER_REQUEST request{.transferKind = 12, .verifyFlag = 1, .gameId = -3, .clientType = 1057};
    request.SetAppVersion("1.2.3-a-very-long-version");
    request.SetDeviceId("device");
    EXPECT_EQ(Command(0, request).GetContent(), "\14\0\0\0\1"s + std::string(67, '\0') + "\xFD\xFF\x21\4\0"s +
                                                    "1.2.3-a-very-lo\0device"s + std::string(13, '\0'));

    const Command prize(12, PrizeItemContent{.itemId = 7, .code = "00060005", .amount = 100, .text = L"gift"});
    EXPECT_EQ(prize.GetContentLength(), 51U);
    EXPECT_EQ(prize.ReadContent<PrizeItemContent>().text, L"gift");

    EXPECT_EQ(Command(19, AttainMoney{}).GetContentLength(), 26U);
    const Command totals(19, AttainMoney{.currencies = {{CurrencyType::RedDiamond, 150}}, .diamondAmount = 9});
    EXPECT_EQ(totals.GetContent().substr(16), "\1\0\7\0\0\0\x96\0\0\0\0\0\0\0\11\0\0\0\0\0\0\0"s);
    EXPECT_EQ(totals.ReadContent<AttainMoney>().currencies.at(0).amount, 150U);
}

TEST(SequenceCommandReceiver, AssemblesTheNewestList) {
    SequenceCommandReceiver<AttainIcoin> receiver;
    const auto receive = [&](std::uint32_t sequence, bool isLast, std::uint32_t amount, std::uint16_t claimed = 1) {
        Command chunk(12, SequenceCommandHeader{sequence, isLast, claimed});
        chunk.WriteContent(AttainIcoin{amount});
        return receiver.Receive(chunk);
    };
    EXPECT_FALSE(receive(0xFFFFFFFF, false, 1));
    EXPECT_FALSE(receive(5, false, 2));  // newer, across the wrap
    EXPECT_FALSE(receive(4, true, 3));
    EXPECT_THROW(receive(6, true, 4, 2), Kelmar::Exception);
    EXPECT_TRUE(receive(5, true, 5));

    std::vector<AttainIcoin> items;
    receiver.AssignTo(items);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].amount, 2U);
    EXPECT_EQ(items[1].amount, 5U);
    receiver.Reset();
    EXPECT_FALSE(receive(5, true, 5));
}

TEST(PrizeCode, TakesExactlyEightHexadecimalDigits) {
    PrizeCode code;
    for (const char* bad : {"00020", "0002000G", "000200010", ""}) {
        EXPECT_FALSE(code.TryParse(bad)) << bad;
    }
    EXPECT_EQ(code.ToString(), "00000000");
    EXPECT_TRUE(code.TryParse("0002000A"));
    EXPECT_EQ(code.ToString(), "0002000A");
}

TEST(Translate, GivesUnknownValuesTheirOwnForms) {
    EXPECT_EQ(Translate(UserClientType{3105}), "Android_2nd");
    EXPECT_EQ(Translate(ServiceType{22}), "22 (unknown value)");
    EXPECT_EQ(Translate(CurrencyType{3}), L"3 (unknown value)");
    EXPECT_EQ(Translate(TransferResult{9}), "TRANSFER_RESULT_UNDEF");
    EXPECT_EQ(Translate(BrelLegacy::DISCNT_STATUS{7}), "DISCNT_NETWORK_FAILED");
}

}  // namespace
