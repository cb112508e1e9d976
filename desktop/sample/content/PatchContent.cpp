// The layouts of the pre-patch scene. The root stands in the middle of the screen.
#include "desktop/sample/content/Modules.h"

namespace sample {
namespace {

// Writes two layouts into one folder: the whole patch view, and a bare node that carries only the
// turning of the spinner. They are tied by the name "spinner", which LoadingBar gives to its
// sprite and the animation refers to, so it has to change in both places.
constexpr char kFolder[] = "TavrinResource/TavrinPatchScene/";
constexpr Color kGold = Rgb(0xFFD45A);
constexpr Color kNight = Rgb(0x04182E);
constexpr int kBarWidth = 620;
constexpr int kBarHeight = 18;
constexpr int kRim = 4;
constexpr int kDots = 12;
constexpr float kTurnSeconds = 1.2F;

// A corner radius of half the height makes both ends half circles.
Canvas Pill(int width, int height, Color top, Color bottom) {
    const auto thickness = static_cast<float>(height);
    return Canvas(width, height)
        .Rectangle({0, 0}, static_cast<float>(width), thickness, Paint::Vertical(0, top, thickness, bottom),
                   thickness / 2);
}

// A ring of dots that grow towards its head.
Canvas Spinner() {
    Canvas canvas(72, 72);
    for (int dot = 1; dot <= kDots; ++dot) {
        // Runs from 1/12 to 1, so even the first dot shows faintly and the head is solid. The
        // largest dot reaches 28 + 6 = 34 from the centre, within the 36 available.
        const float part = static_cast<float>(dot) / kDots;
        canvas.Circle(canvas.Centre() + Polar(28, 360 * part), 2 + 4 * part, kGold.WithAlpha(0).Mixed(kGold, part));
    }
    return canvas;
}

// The dark pill is 4 pixels larger on each side and is added before the bar, so it shows as a rim
// around it.
Widget LoadingBar() {
    return Widget("Node", "n_loadingBar")
        .At(0, -110)
        .Add(Widget("Sprite", "spinner").At(0, 84).Image(Spinner()))
        .Add(Widget("Image").Image(Pill(kBarWidth + 2 * kRim, kBarHeight + 2 * kRim, kBlack, kNight)))
        .Add(Widget("LoadingBar", "lb_progress_1")
                 .Image(Pill(kBarWidth, kBarHeight, kGold.Lighter(0.5F), kGold.Darker(0.2F))));
}

}  // namespace

void AddPatchContent(Content& content) {
    // The colour changes only from top to bottom, so a strip 4 pixels wide is enough; the layout
    // stretches it to 1600.
    const Canvas water = Canvas(4, 640).Fill(Paint::Vertical(0, Rgb(0x3B3F9E), 640, kNight));
    const Canvas title = Caption("PELMORA", 96, Paint::Vertical(20, kWhite, 110, kGold), kNight);
    content.WriteLayout(std::string(kFolder) + "PatchView.csb",
                        Widget("Node")
                            .Add(Widget("Image").Size(1600, 640).Image(water))
                            .Add(Widget("Panel", "UI_Root")
                                     .Set("anchorX", 0.5)
                                     .Set("anchorY", 0.5)
                                     .Add(Widget("Text", "txt_ver").At(20, 24).Set("anchorX", 0.0).Text("", 20)))
                            .Add(Widget("Sprite").At(0, 110).Image(title))
                            .Add(LoadingBar())
                            .Add(Widget("Text", "txt_progress").At(0, -156).Text("", 26)));
    // The full turn ends in the position where it began, so it can repeat without a visible jump.
    content.WriteLayout(std::string(kFolder) + "loadingBar/Loading_loadbar.csb",
                        Widget("Node").Animate("loadingAction", kTurnSeconds,
                                               {{"spinner", {.rotation = {{0, 0}, {kTurnSeconds, 360}}}}}));
}

}  // namespace sample
