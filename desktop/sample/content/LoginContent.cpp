// The buttons of the developer form.
#include "desktop/sample/content/Modules.h"

namespace sample {
namespace {

// Writes one button in its three states. The plates share these measurements and differ only in
// colour, so a change of size here reaches all three alike.
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 38;

}  // namespace

void AddLoginContent(Content& content) {
    content.WritePng("UI/Button_Normal.png", Plate(kButtonWidth, kButtonHeight, Rgb(0x2E86C1)));
    content.WritePng("UI/Button_Press.png", Plate(kButtonWidth, kButtonHeight, Rgb(0x1B4F72)));
    content.WritePng("UI/Button_Disable.png", Plate(kButtonWidth, kButtonHeight, Rgb(0x707B7C)));
}

}  // namespace sample
