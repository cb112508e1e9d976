// The layouts of the in-game menu, the help pages and the hint. Every language gets the English ones.
#include <string>

#include "desktop/sample/content/Modules.h"
#include "desktop/sample/content/Shows.h"

namespace sample {
namespace {

// Builds the menu, the help pages and the hint as trees of Widget values, with their pictures
// painted on the spot, and writes each tree once for each language. AddMenuContent first gathers
// the named roots in a list and then loops over the languages, so nothing is painted twice for the
// sake of a language. The help pages come from a table and share one builder. Mind the two
// directions of y: it grows downwards on a Canvas but upwards in a layout.
constexpr Color kSea = Rgb(0x2A7FE0);

// A page has to give all four lines. A shorter list would still compile, leaving null pointers
// that Page hands on to Text.
struct HelpPage {
    const char* title;
    std::array<const char*, 4> lines;
};

// The first variant has neither the first page nor the last.
constexpr HelpPage kHelpPages[] = {
    {"Bosses",
     {"Every sea has a boss of its own.", "A caught boss may wake and fight for you.",
      "It blasts the whole screen, again and again.", "All that it catches is yours."}},
    {"Aim and fire",
     {"Touch the sea to aim and fire; hold to keep firing.", "Every shot costs your bet.",
      "A bullet bounces until it meets a fish.", "A catch pays your bet times the fish's odds."}},
    {"Your bet",
     {"The + and - beside your fort change the bet.", "A higher bet pays more for the same fish.",
      "Your credit is shown beside the fort.", "Wins count when their coins land."}},
    {"The lock gun",
     {"Touch your fort to swap guns.", "Touch a big fish to lock on to it.", "Its shots pass every other fish.",
      "With auto fire it finds the next of that kind."}},
    {"Crabs",
     {"The bomb crab blasts its way across the sea.", "The laser crab gives you one wide beam.",
      "The drill crab bounces about, then explodes.", "The wheel crab spins for a prize."}},
    {"Fish with a halo",
     {"Some fish carry a bonus game.", "A vortex draws in every fish of its kind.",
      "Lightning leaps from one fish to the next.", "Both pay at the bet that caught the carrier."}},
    {"Giants and kings",
     {"Big catches are carried to your seat.", "Their win counts up in stages.",
      "The thunder dragon multiplies its prize.", "No one fires while the sea changes."}},
    {"Rockets",
     {"Now and then your fort is granted a strike.", "One rocket flies at each chosen fish.", "Rockets cost nothing.",
      "Their wins are paid together at the end."}},
};

// The coloured disc is 3 pixels smaller in radius than the gold one under it, which leaves the
// rim.
Canvas PaintRoundButton(Color color) {
    Canvas canvas(62, 62);
    return canvas.Circle({31, 31}, 30, Shiny(kGold, 0, 62)).Circle({31, 31}, 27, Shiny(color, 0, 62));
}

// `direction` is 1 for right and -1 for left.
Canvas& PaintArrow(Canvas& canvas, float direction) {
    // Only the x offsets are multiplied by `direction`, so -1 mirrors the arrow: its tip moves
    // from 6 right of the centre to 6 left. The result is the caller's own canvas, not a new one.
    const Point centre = canvas.Centre();
    const Point tip = centre + Point{6 * direction, 0};
    return canvas.Line(centre + Point{-5 * direction, -11}, tip, 5, kWhite)
        .Line(centre + Point{-5 * direction, 11}, tip, 5, kWhite);
}

// The number sets both the name and the place: Button_1 stands at 460 and Button_7 at 40, 8 pixels
// apart from their neighbours. An eighth would fall to -30, below the strip.
Widget MenuButton(int number, const char* text, Color color) {
    return Widget("Button", "Button_" + std::to_string(number))
        .At(43, 530 - 70 * number)
        .Image(PaintRoundButton(color).Text(text, {31, 31}, 15, kWhite, color.Darker(0.7F)));
}

// Both versions hold the same widgets under the same names; `forFun` merely makes Button_7
// invisible.
Widget PlayerMenu(bool forFun) {
    Canvas sign(70, 70);
    for (int dot = 0; dot < 3; ++dot) {
        // Three lights a third of a turn apart. 28 + 7 = 35 is half the canvas, so they just fit.
        sign.Glow(sign.Centre() + Polar(28, 120.0F * dot), 7, Rgb(0x80FFC0));
    }
    Widget strip("Image", "Image_1");
    // The rectangle is wider than its canvas, so the rounded corners on the right are cut off and
    // that side is straight. At x 83 a strip of 86 begins at 40, just where the tab that carries
    // it ends.
    strip.At(83, 40)
        .Set("touch", true)
        .Image(Canvas(86, 500).Rectangle({0, 0}, 110, 500, kNavy.WithAlpha(225), 18))
        .Add(MenuButton(1, "Home", kSea))
        .Add(MenuButton(2, "Help", kSea))
        .Add(MenuButton(3, "Sound", kSea))
        .Add(MenuButton(4, "Lock", Rgb(0x8A48D8)))
        .Add(MenuButton(5, "Auto", Rgb(0x14A896)).Add(Widget("Sprite", "Button_5_Eff").At(31, 31).Image(sign)))
        .Add(MenuButton(6, "Buy", Rgb(0xF07818)))
        .Add(MenuButton(7, "Coins", Rgb(0xF07818)).Set("visible", !forFun));
    // PaintArrow paints into a canvas passed by reference, so it needs a named one rather than a
    // temporary.
    Canvas arrow(30, 30);
    // The tab is centred at 1116 and 40 wide, so it ends at 1136, the right edge of the layout.
    // The strip is its child and therefore starts outside that edge.
    return Widget("Node").Add(Widget("Image", "Sprite_1")
                                  .At(1116, 320)
                                  .Image(Canvas(40, 80).Rectangle({0, 0}, 60, 80, kNavy.WithAlpha(225), 18))
                                  .Add(Widget("Sprite", "Button_Arrow").At(21, 40).Image(PaintArrow(arrow, -1)))
                                  .Add(strip));
}

Widget InfoBase() {
    // One builder for both sides: 568 is the middle, so the buttons stand at 118 and 1018, each
    // with its arrow pointing outwards.
    const auto pageButton = [](const char* name, float direction) {
        Canvas picture = PaintRoundButton(kSea);
        return Widget("Button", name).At(568 + 450 * direction, 320).Image(PaintArrow(picture, direction));
    };
    const Canvas close =
        PaintRoundButton(Rgb(0xD83A34)).Line({22, 22}, {40, 40}, 5, kWhite).Line({40, 22}, {22, 40}, 5, kWhite);
    const Canvas board = Canvas(800, 460)
                             .Rectangle({0, 0}, 800, 460, kGold, 26)
                             .Rectangle({4, 4}, 792, 452, Paint::Vertical(0, kSea.Darker(0.4F), 460, kNavy), 22);
    // Paints both states of HintIcon: steel normally, and gold as the picture of the disabled
    // button.
    const auto dot = [](Color color) { return Canvas(14, 14).Circle({7, 7}, 6.5F, color); };
    return Widget("Node")
        .Add(Widget("Panel", "BlackMask")
                 .Size(1136, 640)
                 .Set("background", kBlack.WithAlpha(160))
                 .Set("touch", true)
                 .Add(Widget("Image", "InfoRoundEdge")
                          .At(568, 320)
                          .Image(board)
                          .Add(Widget("Button", "Button_Close").At(785, 445).Image(close)))
                 .Add(pageButton("Button_Left", -1))
                 .Add(pageButton("Button_Right", 1)))
        .Add(Widget("Button", "HintIcon").At(568, 120).Image(dot(kSteel)).Set("disabledImage", dot(kGold)));
}

// About the middle of the screen.
Widget Page(const HelpPage& page) {
    Widget root("Node");
    root.Add(Widget("Text").At(0, 170).Text(page.title, 40).Set("color", kGold));
    // Lines stand 68 apart, at 85, 17, -51 and -119, below the title at 170. Their left anchor
    // makes them start at one x whatever their length.
    for (int y = 85; const char* line : page.lines) {
        root.Add(Widget("Image").At(-335, y).Image(PaintFishSign(44, Rgb(0xFF9040))))
            .Add(Widget("Text").At(-300, y).Text(line, 24).Set("anchorX", 0));
        y -= 68;
    }
    return root;
}

}  // namespace

void AddMenuContent(Content& content) {
    std::vector<std::pair<std::string, Widget>> layouts = {
        {"PlayerMenu", PlayerMenu(false)},
        {"PlayerMenu_Fun", PlayerMenu(true)},
        {"InfoBase", InfoBase()},
        {"PlayerHint",
         Widget("Node").Add(Widget("Image").At(568, 320).Image(Plate(480, 56, kNavy, "Waiting for the server...")))},
    };
    // Drops one page at each end for the first variant. Files are numbered by place in the table,
    // so that variant gets Page2 to Page7 and the second Page1 to Page8. Inserting a page in the
    // table renumbers those after it.
    const int skipped = content.IsSecond() ? 0 : 1;
    for (int page = skipped; page < std::ssize(kHelpPages) - skipped; ++page) {
        layouts.emplace_back("Page" + std::to_string(page + 1), Page(kHelpPages[page]));
    }
    // The same roots go out under each language's folder; only the path differs.
    for (const std::string_view language : kLanguages) {
        for (const auto& [name, root] : layouts) {
            content.WriteLayout(std::string(language) + "/UI/" + name + ".csb", root);
        }
    }
}

}  // namespace sample
