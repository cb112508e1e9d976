// The pictures and the sound of the sample lobby.
#include <cmath>

#include "desktop/sample/content/Modules.h"

namespace sample {
namespace {

// Paints the pictures of the lobby in code and hands them, with one click sound, to Content for
// writing. AddLobbyContent drives it: it calls one painter after another, and each builds its own
// Canvas and returns it finished. They share nothing but the constants at the top, while PaintFish
// and Coin are reused inside larger pictures. Shapes are laid down from back to front, so the
// order of calls within a painter decides what covers what.
constexpr int kWidth = 1600;  // the widest design area
constexpr int kHeight = 640;
constexpr Color kGold = Rgb(0xFFD45A);
constexpr Color kNight = Rgb(0x04182E);

// A band from a wavy line down to the bottom edge.
void PaintRidge(Canvas& canvas, float top, float waveLength, Color color) {
    // The outline starts at the two bottom corners, right then left, so that the surface points
    // can follow from left to right without the edges crossing.
    std::vector<Point> outline{{kWidth, kHeight}, {0, kHeight}};
    // 1600 is a multiple of 32, so the last point falls exactly on the right edge. With another
    // width or step the band would end in a slope there.
    for (int step = 0; step <= kWidth; step += 32) {
        const auto x = static_cast<float>(step);
        // The two waves together stray at most 16 + 7 = 23 pixels from `top`. Adding `top` to the
        // short wave shifts it, so two ridges do not ripple alike.
        outline.push_back({x, top + 16 * std::sin(x / waveLength) + 7 * std::sin(x / 47 + top)});
    }
    canvas.Polygon(outline, color);
}

Canvas Sea(Color surface) {
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(Paint::Vertical(0, surface, kHeight, kNight));
    for (const float x : {330.0F, 560.0F, 790.0F, 1040.0F, 1270.0F}) {
        // Shafts lean away from the middle, more so the farther out they start: at 330 the lean is
        // (330 - 800) / 3, about -157, at 790 only about -3.
        const float lean = (x - kWidth / 2.0F) / 3;
        canvas.Polygon({{x - 26, 0}, {x + 26, 0}, {x + lean + 80, 520}, {x + lean - 80, 520}},
                       Paint::Vertical(0, kWhite.WithAlpha(34), 520, kWhite.WithAlpha(0)));
    }
    // The nearer, darker ridge comes second to lie over the farther one. The first stays within
    // 522 to 568 and the second within 569 to 615, so a strip of the first always shows.
    PaintRidge(canvas, 545, 130, Rgb(0x07304E));
    PaintRidge(canvas, 592, 190, Rgb(0x031426));
    return canvas;
}

// It looks to the right, and is about 250 pixels long at scale 1.
void PaintFish(Canvas& canvas, Point centre, float scale, Color color) {
    // Turns the fish's own coordinates into canvas ones. It handles points only, so each radius
    // and line width below has to be multiplied by `scale` separately.
    const auto at = [&](float x, float y) { return centre + Point{x, y} * scale; };
    const Color fin = color.Darker(0.2F);
    // Tail and fins go first so that the body hides their roots: the tail starts at -55, while the
    // body reaches back to 16 - 96 = -80. The stripes are a little shorter than the body is high
    // at their place, so they do not stick out.
    canvas.Polygon({at(-55, 0), at(-132, -56), at(-110, 0), at(-132, 56)}, fin)
        .Polygon({at(50, -42), at(-4, -88), at(-44, -30)}, fin)
        .Polygon({at(22, 44), at(-22, 78), at(-30, 34)}, fin)
        .Ellipse(at(16, 0), 96 * scale, 58 * scale,
                 Paint::Vertical(at(0, -58).y, color, at(0, 58).y, color.Lighter(0.6F)))
        .Ellipse(at(-22, 0), 7 * scale, 48 * scale, kWhite.WithAlpha(150))
        .Ellipse(at(36, 0), 7 * scale, 53 * scale, kWhite.WithAlpha(150))
        .Ellipse(at(10, 16), 24 * scale, 11 * scale, fin, -25)
        .Circle(at(74, -13), 14 * scale, kWhite)
        .Circle(at(77, -13), 8 * scale, kNight)
        .Line(at(90, 17), at(105, 12), 3 * scale, fin.Darker(0.4F));
}

Canvas Emblem() {
    Canvas canvas(640, 360);
    canvas.Glow({320, 120}, 120, kGold.WithAlpha(90));
    // The fish reaches from -132 to 112 about its centre, so 330 rather than 320 puts it in the
    // middle of the picture, from 198 to 442.
    PaintFish(canvas, {330, 120}, 1, Rgb(0xFF9F2E));
    return canvas.Text("PELMORA", {320, 280}, 96, Paint::Vertical(240, kWhite, 320, kGold), kNight);
}

Canvas GameCard(std::string_view name, Color water, Color fish) {
    Canvas canvas(320, 380);
    // The second rectangle is inset by 5 and leaves a gold rim; its corner radius is smaller to
    // follow the outer curve.
    canvas.Rectangle({0, 0}, 320, 380, Paint::Vertical(0, kGold.Lighter(0.4F), 380, kGold.Darker(0.3F)), 28)
        .Rectangle({5, 5}, 310, 370, Paint::Vertical(0, water, 380, water.Darker(0.75F)), 24)
        .Glow({160, 150}, 140, kWhite.WithAlpha(70));
    PaintFish(canvas, {170, 160}, 0.95F, fish);
    PaintFish(canvas, {66, 52}, 0.26F, fish.Lighter(0.4F));
    PaintFish(canvas, {258, 250}, 0.2F, fish.Lighter(0.4F));
    return canvas.Text(name, {160, 316}, 46, kWhite, kNight);
}

Canvas Bubble() {
    return Canvas(32, 32)
        .Circle({16, 16}, 14, kWhite.WithAlpha(36))
        .Ring({16, 16}, 14, 1.5F, kWhite.WithAlpha(190))
        .Circle({11, 11}, 3, kWhite);
}

Canvas Portrait() {
    return Canvas(52, 52)
        .Circle({26, 26}, 25, Rgb(0x1C7FB5))
        .Circle({26, 20}, 9, kWhite)
        .Ellipse({26, 40}, 14, 9, kWhite)
        .Ring({26, 26}, 24, 2.5F, kGold);
}

Canvas Coin() {
    return Canvas(40, 40)
        .Circle({20, 20}, 19, kGold.Darker(0.25F))
        .Circle({20, 20}, 16, kGold)
        .Star({20, 20}, 11, 5, 5, kGold.Darker(0.3F));
}

Canvas StoreButton() {
    Canvas canvas(156, 52);
    // The coin is 40 high on a button of 52, so a top of 6 centres it. The text is centred at 96
    // instead of 78 to make room for it.
    canvas.Rectangle({0, 0}, 156, 52, Paint::Vertical(0, kGold.Lighter(0.5F), 52, kGold.Darker(0.35F)), 26)
        .Rectangle({3, 3}, 150, 46, Paint::Vertical(0, kGold.Lighter(0.2F), 46, kGold.Darker(0.1F)), 23)
        .Draw(Coin(), 8, 6);
    return canvas.Text("Store", {96, 26}, 28, kNight);
}

Canvas Panel() {
    constexpr float kPanelWidth = 900;
    constexpr float kPanelHeight = 470;
    Canvas canvas(static_cast<int>(kPanelWidth), static_cast<int>(kPanelHeight));
    return canvas
        .Rectangle({0, 0}, kPanelWidth, kPanelHeight, Paint::Vertical(0, kGold.Lighter(0.4F), 470, kGold.Darker(0.4F)),
                   30)
        .Rectangle({6, 6}, kPanelWidth - 12, kPanelHeight - 12, Paint::Vertical(0, Rgb(0x0F4F7A), 470, kNight), 26)
        .Glow({kPanelWidth / 2, 40}, 300, kWhite.WithAlpha(40));
}

// The more coins, the higher the pile.
Canvas PackCard(int rows) {
    constexpr int kCardWidth = 240;
    constexpr int kCardHeight = 300;
    constexpr int kCoinSize = 40;
    Canvas canvas(kCardWidth, kCardHeight);
    canvas
        .Rectangle({0, 0}, kCardWidth, kCardHeight, Paint::Vertical(0, kGold.Lighter(0.4F), 300, kGold.Darker(0.3F)),
                   22)
        .Rectangle({4, 4}, kCardWidth - 8, kCardHeight - 8, Paint::Vertical(0, Rgb(0x16769E), 300, Rgb(0x062B4A)), 19)
        .Glow({120, 100}, 110, kGold.WithAlpha(60));
    // Painted once and stamped for each place in the pile.
    const Canvas coin = Coin();
    for (int row = 0; row < rows; ++row) {
        // Each row has one coin fewer than the row below, and the top one has two: 2 rows give 3 +
        // 2 coins, 4 rows give 5 + 4 + 3 + 2.
        const int count = rows - row + 1;
        for (int place = 0; place < count; ++place) {
            // Centres the row: three coins start at 60, 100 and 140 and end at 180. Multiplying
            // before halving keeps odd counts exact.
            const int left = kCardWidth / 2 + (2 * place - count) * kCoinSize / 2;
            // Rows rise by 30 while a coin is 40 high, so each overlaps the one below by 10. A
            // fourth row starts at 20; a fifth would start at -10, above the card.
            canvas.Draw(coin, left, 110 - row * 30);
        }
    }
    // Where the price goes.
    return canvas.Rectangle({30, 244}, 180, 40, Paint::Vertical(244, kGold.Lighter(0.3F), 284, kGold.Darker(0.2F)), 20);
}

Canvas CloseButton() {
    return Canvas(56, 56)
        .Circle({28, 28}, 27, kGold.Darker(0.2F))
        .Circle({28, 28}, 23, Rgb(0x0F4F7A))
        .Line({19, 19}, {37, 37}, 5, kWhite)
        .Line({37, 19}, {19, 37}, 5, kWhite);
}

// Over everything below the store, and taking its touches.
Canvas Shade() {
    return Canvas(kWidth, kHeight).Fill(kNight.WithAlpha(170));
}

}  // namespace

void AddLobbyContent(Content& content) {
    // The name becomes the file name, so renaming a picture here also changes the path that its
    // loader has to ask for.
    const auto write = [&](const std::string& name, const Canvas& picture) {
        content.WritePng("TavrinLua/art/" + name + ".png", picture);
    };
    write("dusk", Sea(Rgb(0x3B3F9E)));
    write("sea", Sea(Rgb(0x1193C4)));
    write("emblem", Emblem());
    write("varnel", GameCard("Varnel", Rgb(0x14B8B0), Rgb(0xFF9F2E)));
    write("tessaro", GameCard("Tessaro", Rgb(0x8A55D6), Rgb(0xFF5C7A)));
    write("bubble", Bubble());
    write("portrait", Portrait());
    write("coin", Coin());
    write("store", StoreButton());
    write("panel", Panel());
    // The files are numbered from 1, but the piles start at two rows: pack1 shows 5 coins, pack2 9
    // and pack3 14.
    for (const int pile : {1, 2, 3}) {
        write("pack" + std::to_string(pile), PackCard(pile + 1));
    }
    write("close", CloseButton());
    write("shade", Shade());
    content.WriteSound("TavrinLua/Sound/ogg/click.ogg", Melody({12, 19}, 0.05F));
}

}  // namespace sample
