// The apparitions and flames of the boss games. Each lies in the asset group of its fish kind.
#include "desktop/sample/content/BonusArt.h"

namespace sample::bonus {
namespace {

void AddOrb(Content& content) {
    const auto orb = [](int frame) {
        Canvas canvas = Lightning(140, frame);
        // The disc covers the bolts near the centre, so they seem to spring from its rim.
        canvas.Circle(canvas.Centre(), 78, Paint::Radial(canvas.Centre(), 78, Rgb(0x10205A), Rgb(0x3F8CFF)));
        return canvas.Ring(canvas.Centre(), 78, 4, kSpark);
    };
    content.Rom("23_ThunderDragon.rom").Add("tessaro").Pictures(4, orb).Cycle(4);
}

// The apparitions start off the right edge and move left; the game turns them for the other edges.
void AddKingApparitions(Content& content) {
    const auto crab = [](int frame) {
        Canvas canvas(260, 260);
        PaintCrab(canvas, canvas.Centre(), 240, Rgb(0xE0452F), static_cast<float>(frame * 12));
        return canvas;
    };
    struct Dash {
        const char* action;
        int speed;
    };
    for (const auto [name, speed] : {Dash{"ReadyToAttack_A", 12}, {"ReadyToAttack_B", 14}, {"ReadyToAttack_C", 16}}) {
        Action& dash = content.Rom("26_KingCrab.rom").Add(name).Pictures(2, crab);
        // The whole-number division keeps the run within 1720 pixels. Speed 12 gives 1720 / 72 =
        // 23 steps, which move 23 * 72 = 1656 pixels. The two pictures alternate with each step.
        for (int step = 0; step < 1720 / (speed * 6); ++step) {
            dash.Then({.picture = step % 2, .repeat = 6, .dx = -speed, .commands = {Scale(1.6F, 1.6F)}});
        }
    }

    Canvas tentacle(520, 130);
    // The suckers need a pass of their own: the body's circles lie 3 apart and would paint over
    // them.
    for (const bool suckers : {false, true}) {
        for (float x = 510; x > 6; x -= suckers ? 30 : 3) {
            // The y of a polar point is a sine, so the arm winds up to 20 pixels above and below
            // the middle line at 65. The radius grows from about 4 at the left tip to 40 at the
            // right, and 65 + 20 + 40 still fits the height of 130.
            const Point at{x, 65 + Polar(20, x * 1.1F).y};
            const float radius = 4 + x / 14;
            tentacle.Circle(at, suckers ? radius / 3 : radius,
                            suckers ? Rgb(0xFFD6EC) : Rgb(0xD94FA3).Darker(x / 1200));
        }
    }
    // The arm strikes 25 * 15 = 375 pixels to the left, waits 30 ticks and draws back 50 * 8 = 400
    // to the right.
    content.Rom("29_KingTaco.rom")
        .Add("Tessaro_Attack")
        .PictureAt({100, 65}, tentacle)
        .Then({.repeat = 25, .dx = -15})
        .Then({.ticks = 30})
        .Then({.repeat = 50, .dx = 8});
}

void AddSceneFlames(Content& content) {
    Action& flames = content.Rom("25_DragonTurtle.rom").Add("SceneFlame_0").Additive();
    for (int frame = 0; frame < 4; ++frame) {
        Canvas canvas(280, 90);
        for (int tongue = 0; tongue < 12; ++tongue) {
            const auto x = static_cast<float>(30 + tongue * 20);
            // Neighbouring tips differ by 140 degrees, so the row looks uneven. Each frame adds 90
            // degrees, so the four frames make a full turn and the loop closes. The tips stay
            // between 3 and 47.
            const float top = 25 + Polar(22, static_cast<float>(tongue * 140 + frame * 90)).y;
            // A tongue is 52 wide and the next starts 20 further on, so they overlap into one wall
            // of fire.
            canvas.Polygon({{x - 26, 90}, {x, top}, {x + 26, 90}},
                           Paint::Vertical(top, kFire.WithAlpha(60), 90, kGold));
        }
        flames.Picture(canvas).Then({.picture = frame, .ticks = 5, .commands = {Scale(2, 2)}});
    }
}

}  // namespace

void AddBosses(Content& content) {
    AddOrb(content);
    // The orb is added in either case; these actions exist only in the second content.
    if (content.IsSecond()) {
        AddKingApparitions(content);
        AddSceneFlames(content);
    }
}

}  // namespace sample::bonus
