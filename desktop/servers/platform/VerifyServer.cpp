/*
 * Challenges each new connection with a drawn code and judges the number sent back. A greeting
 * sends the ready signal and then the picture of m_code. The client's answer, an account field and
 * then a number, is recorded before it is compared with m_code. A match gets a verdict with a key
 * issued by Accounts, any other number an empty rejection. The code is read at both moments, so
 * after SetCode an answer to an earlier picture is judged by the new code.
 */
#include "desktop/servers/platform/VerifyServer.h"

#include "Kelmar/Memory.h"

namespace desktop {
namespace {

constexpr std::uint8_t kPictureCommand = 11;
// The same number as the picture's: one is sent and the other received, so the direction tells
// them apart.
constexpr std::uint8_t kAnswerCommand = 11;
constexpr std::uint8_t kAcceptedCommand = 12;
constexpr std::uint8_t kRejectedCommand = 13;

constexpr std::size_t kAccountFieldSize = 20;
constexpr std::size_t kVerdictSize = 76;
constexpr std::size_t kVerdictBlockSize = 67;

// The picture is four strips, the rightmost first, so each shows one digit, the lowest first.
constexpr int kStrips = 4;
constexpr int kStripWidth = 16;
constexpr int kStripHeight = 24;
constexpr char kBlack = '\xFF';

// Three by five cells, an octal digit to a row.
constexpr std::array kGlyphs{075557, 026227, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717};
constexpr int kGlyphColumns = 3;
constexpr int kGlyphRows = 5;
constexpr int kCellSize = 4;
constexpr int kMargin = 2;

bool IsInk(int glyph, int x, int y) {
    const int column = (x - kMargin) / kCellSize;
    const int row = (y - kMargin) / kCellSize;
    // The margin is tested on x and y themselves, because division rounds towards zero: x = 0
    // gives (0 - 2) / 4 = 0, which would pass for the first column.
    if (x < kMargin || y < kMargin || column >= kGlyphColumns || row >= kGlyphRows) {
        return false;
    }
    // The top left cell is the highest of 15 bits: row 0, column 0 has 14 cells behind it, and the
    // bottom right has none.
    const int cellsBehind = kGlyphRows * kGlyphColumns - 1 - (row * kGlyphColumns + column);
    return (glyph >> cellsBehind & 1) != 0;
}

std::string Verdict(std::uint32_t checkKey) {
    // Starts zeroed, so whatever the three writes leave uncovered goes out as zeros.
    std::array<std::uint8_t, kVerdictSize> verdict{};
    Kelmar::MemoryWriter writer(verdict);
    writer.WriteUint32(VerifyServer::kVerdictFlag);
    writer.WriteUint32(checkKey);
    writer.Write(std::string(kVerdictBlockSize, VerifyServer::kVerdictFill).data(), kVerdictBlockSize);
    return {verdict.begin(), verdict.end()};
}

}  // namespace

VerifyServer::VerifyServer(Accounts& accounts) : m_accounts(accounts) {
    Start();
}

VerifyServer::~VerifyServer() {
    // Stopped here, while m_answers and the overriding handlers still exist.
    Stop();
}

void VerifyServer::SetCode(std::int32_t code) {
    const Lock lock(*this);
    m_code = code;
}

std::vector<VerifyServer::Answer> VerifyServer::Answers() const {
    const Lock lock(*this);
    return m_answers.All();
}

std::string VerifyServer::Picture(std::int32_t code) {
    std::string picture;
    auto digits = static_cast<std::uint32_t>(code);
    // The code 2468 gives the strips 8, 6, 4 and 2. Being unsigned, the remainder is a valid index
    // even for a negative code.
    for (int strip = 0; strip < kStrips; ++strip, digits /= kGlyphs.size()) {
        for (int y = 0; y < kStripHeight; ++y) {
            for (int x = 0; x < kStripWidth; ++x) {
                picture += IsInk(kGlyphs[digits % kGlyphs.size()], x, y) ? kBlack : '\0';
            }
        }
    }
    return picture;
}

void VerifyServer::OnGreeting(Peer& peer) {
    peer.SendReady();
    peer.Send(kPictureCommand, Picture(m_code));
}

void VerifyServer::OnCommand(Peer& peer, std::uint8_t type, std::string_view content) {
    if (type != kAnswerCommand) {
        return;
    }
    Kelmar::MemoryReader reader(content);
    // The extra byte stays zero, so a name that fills the whole field still ends.
    std::array<char, kAccountFieldSize + 1> account{};
    reader.Read(account.data(), kAccountFieldSize);
    const Answer answer{account.data(), static_cast<std::int32_t>(reader.ReadUint32())};
    m_answers.Add(answer);
    if (answer.code == m_code) {
        peer.Send(kAcceptedCommand, Verdict(m_accounts.IssueKey(Accounts::KeyKind::Verified, answer.account)));
    } else {
        peer.Send(kRejectedCommand, {});
    }
}

}  // namespace desktop
