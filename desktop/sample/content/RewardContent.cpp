// The coins, numbers, scoreboards and banners of GeneralUI.rom and LanguageUI.rom, which seats, fish and bonus games
// share.
#include <string>

#include "desktop/sample/content/Modules.h"
#include "desktop/sample/content/Shows.h"

namespace sample {
namespace {

// Fills two shared roms with named actions: coins, numbers and boards go to GeneralUI.rom, banners
// and explanations to LanguageUI.rom. Tables hold what differs between similar actions, and loops
// turn their rows into actions. An action first gets its pictures; helpers such as PopIn,
// WaitForJumpTo and FadeAway, wrapped around it, then add its movement. The action names and the
// order of the pictures within an action are what the game relies on, so keep both when editing.
constexpr Color kRed = Rgb(0xD83A34);
constexpr Color kBlue = Rgb(0x2A7FE0);
constexpr Color kTeal = Rgb(0x14A896);
constexpr Color kOrange = Rgb(0xF07818);
constexpr Color kPurple = Rgb(0x8A48D8);

// Steps to which the game jumps.
constexpr int kReportCloseStep = 20;
constexpr int kMultiplierDropStep = 40;
constexpr int kOverlayStep = 2;

// Rows are filled by position, and the last two fields are both plain integers, so swapping them
// would go unnoticed: `48, 0` means a close step of 48 and no lift. A row that ends after the
// close step gets the lift of 48.
struct Banner {
    const char* action;
    const char* text;
    Color color;
    int closeStep;  // for a boss's title, which the game fades itself, the last step that it jumps to
    int lift = 48;  // none for a banner that stands right at its seat
};

constexpr Banner kBanners[] = {
    {"Title_Drill", "Drill Crab", kOrange, 27},         {"Title_Laser", "Laser Crab", kBlue, 27},
    {"Title_MultiBomb", "Bomb Crab", kRed, 27},         {"Title_Vortex", "Vortex", kTeal, 31},
    {"Title_Flash", "Chain Lightning", kPurple, 48, 0}, {"Title_Flash_Anti", "Chain Lightning", kPurple, 48, 0},
    {"Title_Thunder", "Thunder Dragon", kBlue, 60},     {"Title_A_DragonTurtle", "Dragon Turtle", kTeal, 60},
    {"Title_A_FlameDragon", "Flame Dragon", kRed, 60},  {"Title_A_KingAngler", "King Lantern", kPurple, 60},
    {"Title_A_KingCroc", "King Croc", kTeal, 60},       {"Title_A_KingCrab", "King Crab", kOrange, 60},
    {"Title_A_KingOctop", "King Octopus", kPurple, 60},
};

// The place in this list is the number of the picture in Title_KingFish, so Flame Dragon is 0 and
// King Octopus 5. Reordering the names would put the wrong title on a king.
constexpr const char* kKingNames[] = {"Flame Dragon", "Dragon Turtle", "King Crab",
                                      "King Croc",    "King Lantern",  "King Octopus"};

// Each character of `extras` is one more picture besides the ten digits.
struct Font {
    const char* action;
    float size;
    Color color;
    const char* extras;
};

constexpr Font kFonts[] = {
    {"RandomScore", 72, kGold, ","}, {"ARScore_Regu", 40, kPurple, ","},    {"ARScore_Rand", 72, kPurple, ","},
    {"ARReport", 42, kGold, "+"},    {"Scoreboard_Number", 18, kGold, ","}, {"Timer", 28, kWhite, ":"},
};

Canvas PaintRibbon(int width, int height, Color color) {
    const auto right = static_cast<float>(width);
    const auto bottom = static_cast<float>(height);
    Canvas canvas(width, height);
    // The inner shape is inset by 3, with a radius 3 smaller, so the gold rim is even around the
    // corners. Its shading starts half a height above the ribbon, so the top edge is already a
    // third of the way along.
    canvas.Rectangle({0, 0}, right, bottom, Shiny(kGold, 0, bottom), 16)
        .Rectangle({3, 3}, right - 6, bottom - 6, Shiny(color, -bottom / 2, bottom), 13);
    return canvas;
}

Canvas PaintTitle(const char* text, Color color, float size = 30) {
    // The width follows the text, with 25 pixels to spare on each side. The height is cut to a
    // whole number: size 24 gives 43.
    Canvas canvas = PaintRibbon(Canvas::TextWidth(text, size) + 50, static_cast<int>(size * 1.8F), color);
    return canvas.Text(text, canvas.Centre(), size, kWhite, color.Darker(0.7F));
}

// The board ends just right of its slot, where its right-aligned number ends. The second picture lies over the first.
void AddScoreboard(Group& group, const char* name, Color color) {
    // Of the 120 pixels, 100 lie left of the slot and 20 right of it. Both pictures need the same
    // size and anchor, or the coin would slip from its place on the board.
    constexpr Point kAnchor{100, 16};
    WaitForJumpTo(group.Add(name)
                      .PictureAt(kAnchor, PaintRibbon(120, 32, color.Darker(0.5F)))
                      .PictureAt(kAnchor, Canvas(120, 32).Draw(PaintCoin(22), 6, 5)),
                  kOverlayStep);
}

void AddNumbers(Group& group) {
    for (const Font& font : kFonts) {
        group.Add(font.action).Digits(font.size, font.color, font.extras);
    }
    // Twelve pictures for each seat.
    Action& fishScore = group.Add("FishScore");
    // All seats share one action, so the order of the colours matters: counting from 0, the
    // pictures of seat 2 begin at 2 * 12 = 24. Another extra character would shift every seat but
    // the first.
    for (const Color color : kSeatColors) {
        fishScore.Digits(34, color, "+x");
    }
    PopIn(fishScore);
    // The star follows the digits in the same action, as a picture of its own.
    for (const char* name : {"ChainNumber", "ChainNumber_Tessaro"}) {
        group.Add(name).Digits(26, kWhite, "").Picture(Canvas(60, 60).Star({30, 30}, 29, 21, 10, Shiny(kRed, 0, 60)));
    }
    WaitForJumpTo(group.Add("MultiplyNumber").Digits(58, kGold, "x"), kMultiplierDropStep);
    FadeAway(WaitForJumpTo(group.Add("OpenPoint").Digits(18, kGold, "+"), kReportCloseStep));
}

void AddGeneral(Group& group) {
    // Widths for one flip, from full face to nearly edge-on and back. The last leads on to the
    // first, so the cycle neither stalls nor repeats a picture.
    constexpr float kCoinWidths[] = {1, 0.85F, 0.55F, 0.2F, 0.55F, 0.85F};
    // The 6 has to match the length of the table above, which the picture number indexes.
    group.Add("DropCoin").Pictures(6, [&](int turn) { return PaintCoin(40, kCoinWidths[turn]); }).Cycle(4);
    // Levels count from 0, so the nine pictures read VIP 0 to VIP 8.
    group.Add("VipLv").Pictures(9, [](int level) {
        return PaintRibbon(66, 32, kPurple).Text("VIP " + std::to_string(level), {33, 16}, 17, kWhite);
    });
    // White, for the game to tint.
    group.Add("RandomBack")
        .Picture(Canvas(220, 220).Star({110, 110}, 108, 84, 16, kWhite.WithAlpha(90)).Ring({110, 110}, 76, 5, kWhite))
        .Tween(6, 3, 0.95F, 1.05F, 1, 1)
        .Tween(6, 3, 1.05F, 0.95F, 1, 1);
    AddNumbers(group);
    AddScoreboard(group, "Scoreboard_Drill", kOrange);
    AddScoreboard(group, "Scoreboard_Bomb", kRed);
    AddScoreboard(group, "Scoreboard_FlameST", kPurple);
}

// A banner stands above its slot, with the bet on its lower edge, and leaves the room below to the report.
void AddBanners(Group& group) {
    for (const Banner& banner : kBanners) {
        Action& action = group.Add(banner.action).Digits(20, kGold, "");
        // The plate is as wide as its text needs. The text keeps to the upper part, centred at 24,
        // while the anchor at 53 brings the bet's digits near the lower edge.
        Canvas plate = PaintRibbon(Canvas::TextWidth(banner.text, 28) + 50, 72, banner.color);
        plate.Text(banner.text, {plate.Centre().x, 24}, 28, kWhite, banner.color.Darker(0.7F));
        action.PictureAt({plate.Centre().x, 53}, plate);
        // Read from the inside out: the banner is raised, pops in, waits for the game's jump to
        // its close step and only then fades.
        FadeAway(WaitForJumpTo(PopIn(Raise(action, banner.lift)), banner.closeStep));
    }
    // Unlike the titles it is not raised, and all reports close at the same step.
    FadeAway(WaitForJumpTo(PopIn(group.Add("RewardReport").Digits(56, kGold, "+").Picture(PaintCoin(40))),
                           kReportCloseStep));

    group.Add("Title_Humpback").Picture(PaintTitle("Humpback Whale", kBlue));
    group.Add("Title_KingFish").Pictures(std::size(kKingNames), [](int king) {
        return PaintTitle(kKingNames[king], kRed);
    });
    AddScoreboard(group, "ScoreBoard_Tessaro", kBlue);
}

void AddBonusTexts(Group& group) {
    group.Add("FS_AddMultiply").Picture(PaintTitle("x +1", kRed, 20));
    group.Add("FS_AddTime").Picture(PaintTitle("+ Time", kTeal, 20));

    // These texts need no jump from the game: they pop in, stay for 110 ticks and fade out by
    // themselves.
    const auto explain = [&](const char* name, const char* text) {
        Raise(PopIn(group.Add(name).Picture(PaintTitle(text, kNavy.Lighter(0.2F), 24))), 70)
            .Then({.ticks = 110})
            .Tween(6, 2, 1, 1, 1, 0);
    };
    explain("FlameStorm_Explain", "Fire for free until the time is up");
    explain("Wheel_Explain", "Touch to stop the wheel");

    // Its extra glyph is the whole lead-in, which ends where the digits begin.
    const Canvas lead = Caption("Fires in", 26, kWhite);
    // The digits take no extra characters, because the lead-in picture added after them fills that
    // role. Its anchor lies 8 pixels inside its right edge, at mid-height, which keeps words and
    // digits on one line.
    group.Add("Fire_LimitTime")
        .Digits(36, kRed, "")
        .PictureAt({static_cast<float>(lead.Width() - 8), lead.Centre().y}, lead);
}

}  // namespace

void AddRewardContent(Content& content) {
    AddGeneral(content.Rom("GeneralUI.rom"));
    AddBanners(content.LocalizedRom("LanguageUI.rom"));
    AddBonusTexts(content.LocalizedRom("LanguageUI.rom"));
}

}  // namespace sample
