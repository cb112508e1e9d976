/*
 * Holds the fixed data of the fish as compile-time tables. A fish's type picks a FishType row,
 * which names a kind; the kind's FishKind row gives its action group, odds and count-up steps, and
 * its spine row, unless kNoSpineRow, is an index into spineData. FishType and FishKind are indexed
 * by their enumerators, so a row moved on its own would hand its data to another fish. The two
 * orders differ: counted from 0, HumpbackWhale is row 18 among the types but row 22 among the
 * kinds, so a type must never index FishKind.
 */
#include "Classes/Game/fish/FishTables.h"

#include "Classes/variant.h"

namespace GAME_VARIANT {
namespace {

// The odds at which each stage of the count ends, not the amounts added. BeginStage takes the
// difference of two neighbours, so the values must rise. Three giant kinds share this table; a win
// of 20 stops at 10, 15 and 20.
constexpr std::array kGiantSteps{10, 15, 20, 25, 30};
// A win of 80 runs to 30, 47 and 64 in full; the next stage would add 17 and gets the 16 that are
// left.
constexpr std::array kSharkSteps{30, 47, 64, 81, 100};
// The first stage covers 60 and the later ones 35 each, so a win of 90 ends in its second stage
// with 30 of the 35.
constexpr std::array kKillerWhaleSteps{60, 95, 130, 165, 200};
// For FlameDragon and TurtleDragon: a win of 350 ends halfway through the fourth stage.
// ThunderDragon names no table, so CountScoreInit gives it a single stage that is over in one
// tick.
constexpr std::array kDragonSteps{100, 200, 300, 400, 500};
// Shared by the last four kings. A win of 400 counts to 100, then to 275, and its third stage gets
// 125 of the 175 odds between 275 and 450.
constexpr std::array kBossSteps{100, 275, 450, 625, 800};

// Each name must be a bone of the skeleton whose row uses the list: BonePosition reports an
// unknown one, and HitPoints then puts that circle at the fish's own position. The number is the
// circle's radius.
constexpr HitBone kKillerWhaleBones[] = {
    {"hit_body1", 58}, {"hit_body2", 58}, {"hit_tail", 25}, {"hit_left", 33}, {"hit_right", 33},
};
// The names are spelled differently from the killer whale's, hit_body_1 against hit_body1, so an
// entry cannot simply be copied from one list to the other.
constexpr HitBone kHumpbackBones[] = {
    {"hit_head", 25},   {"hit_hand_R", 25}, {"hit_hand_L", 25}, {"hit_body_1", 50},
    {"hit_body_2", 40}, {"hit_body_3", 35}, {"hit_tail", 25},
};
// Two rows of spineData use this list, so both dragon skeletons, one of them named by the variant,
// must have all seven bones. The order of the entries sets only the order of the points that
// HitPoints returns.
constexpr HitBone kDragonBones[] = {
    {"head", 60}, {"bone8", 60}, {"bone14", 50}, {"bone20", 30}, {"bone5", 60}, {"bone11", 60}, {"bone17", 50},
};
constexpr HitBone kTurtleBones[] = {
    {"hit_body", 160}, {"hit_head", 60}, {"hit_tail", 50}, {"hit_right_1", 50}, {"hit_left_1", 50},
};
// The type KingLantern has a scale of 2, but HitPoints uses the radii as they stand, so 130 is not
// doubled. A new scale for the type therefore needs new radii here.
constexpr HitBone kLanternBones[] = {{"hit_ball", 30}, {"hit_body", 130}, {"hit_tail", 20}};
// One circle serves all six KingTaco types. Their scales run from 0.8 to 1.2, and the radius stays
// 55 for each.
constexpr HitBone kTentacleBones[] = {{"hit_point", 55}};

// `stem` brings its own subfolder and `extension` its dot: "KillerWhale/KILL" with ".json" gives
// the resource root followed by spine/KillerWhale/KILL.json.
std::string SpineFile(const char* stem, const char* extension) {
    // Making the root a std::string first lets the literal and the pointers after it be joined
    // with +.
    return std::string(variant::kResourceRoot) + "spine/" + stem + extension;
}

}  // namespace

// Shares its stem with AtlasFile, so a skeleton and its atlas must lie in the same folder under
// the same name.
std::string SpineRow::SkeletonFile() const {
    return SpineFile(stem, ".json");
}

std::string SpineRow::AtlasFile() const {
    return SpineFile(stem, ".atlas.txt");
}

// clang-format off
constexpr PerFishKind<FishKindRow> FishKind{{{
    // name             group                    spine row    width height spin die-stay        odds count-up
    {"Gurnard",         "00_Gurnard.rom",        kNoSpineRow,  49,  32,    200, 60,               2},
    {"Nemo",            "01_ClownFish.rom",      kNoSpineRow,  30,  46,    400, 60,               3},
    {"Butterfly",       "02_ButterflyFish.rom",  kNoSpineRow,  26,  70,    200, 60,               4},
    {"PufferFish",      "03_PufferFish.rom",     kNoSpineRow, 100, 100,    200, 60,               5},
    {"LionFish",        "04_LionFish.rom",       kNoSpineRow,  90,  84,    200, 60,               6},
    {"FlatFish",        "05_FlatFish.rom",       kNoSpineRow,  94, 108,    200, 60,               7},
    {"Lobster",         "06_Lobster.rom",        kNoSpineRow,  74, 100,    200, 60,               8},
    {"SailFish",        "07_SailFish.rom",       kNoSpineRow,  60, 146,    200, 60,               9},
    {"Octopus",         "08_Octopus.rom",        kNoSpineRow,  90, 106,    200, 60,              10},
    {"AnglerFish",      "09_AnglerFish.rom",     kNoSpineRow,  86, 110,    200, 60,              12},
    {"SeaTurtle",       "10_SeaTurtle.rom",      kNoSpineRow,  80, 140,    200, 60,              15},
    {"SawtoothShark",   "11_SawtoothShark.rom",  kNoSpineRow,  90, 250,    200, 60,              18},
    {"MantaRay",        "12_MantaRay.rom",       kNoSpineRow, 188, 128,    200, 60,              20},
    {"GiantNemo",       "13_GinatClown.rom",     kNoSpineRow, 156, 248,    200, kDieStayPaused,  20, kGiantSteps},
    {"GiantButterfly",  "14_GiantButterfly.rom", kNoSpineRow,  90, 264,    200, kDieStayPaused,  25, kGiantSteps},
    {"GiantPufferFish", "15_GinatPuffer.rom",    kNoSpineRow, 284, 284,    200, kDieStayPaused,  30, kGiantSteps},
    {"Shark",           "16_Shark.rom",          kNoSpineRow, 144, 272,    200, kDieStayPaused,  80, kSharkSteps},
    {"KillerWhale",     "17_KillerWhale.rom",    0,           336, 336,    200, kDieStayPaused,  90, kKillerWhaleSteps},
    {"MultiBombCrab",   "19_BombCrab.rom",       kNoSpineRow, 100, 100,    200, 60,              50},
    {"LaserCrab",       "20_LaserCrab.rom",      kNoSpineRow, 100, 100,    200, 60,              50},
    {"DrillCrab",       "21_DrillCrab.rom",      kNoSpineRow, 112, 112,    200, 60,              50},
    {"WheelCrab",       "22_WheelCrab.rom",      kNoSpineRow, 112, 112,    200, 60,              50},
    {"HumpbackWhale",   nullptr,                 1,           270, 400,    200, kDieStayPaused, 350},
    {"ThunderDragon",   "23_ThunderDragon.rom",  2,             0,   0,    200, kDieStayPaused,  50},
    {"FlameDragon",     "24_FlameDragon.rom",    3,             0,   0,    200, kDieStayPaused, 350, kDragonSteps},
    {"TurtleDragon",    "25_DragonTurtle.rom",   4,           680, 680,    200, kDieStayPaused, 400, kDragonSteps},
    {"KingCrab",        "26_KingCrab.rom",       kNoSpineRow, 366, 240,    200, kDieStayPaused, 400, kBossSteps},
    {"KingCroc",        "27_KingCroc.rom",       kNoSpineRow, 140, 460,    200, kDieStayPaused, 400, kBossSteps},
    {"KingLantern",     "28_KingAngler.rom",     5,           300, 430,    200, kDieStayPaused, 400, kBossSteps},
    {"KingTaco",        "29_KingTaco.rom",       6,             0,   0,    200, kDieStayPaused, 400, kBossSteps},
}}};

// Several types may share a kind: the six KingTaco rows differ only in name, scale and priority.
// Those priorities are 3 apart, which leaves room for the effect that ChangeEffect starts one
// above its fish, at 4 for a fish at 3. ScaleDown compares a fish's scale with the one here, so
// this column also decides which fish it may shrink. Speed has no single unit: FishClass treats it
// as thrust, but for the king crab as radians a step, and at 0.005 a full turn takes about 1257
// steps. Only Nemo fills the last two columns.
constexpr PerFishType<FishTypeRow> FishType{{{
    // name             kind                           scale  priority speed   turn
    {"Gurnard",         enumFishKind::Gurnard,         1,     89,      1200,   200},
    {"Nemo",            enumFishKind::Nemo,            1,     87,      1200,   500, 1.5F, 20},
    {"Butterfly",       enumFishKind::Butterfly,       1,     85,       600,   500},
    {"PufferFish",      enumFishKind::PufferFish,      1,     83,       200,   100},
    {"LionFish",        enumFishKind::LionFish,        1,     81,       800,   500},
    {"FlatFish",        enumFishKind::FlatFish,        1,     54,       600,   100},
    {"Lobster",         enumFishKind::Lobster,         1,     56,       100,    50},
    {"SailFish",        enumFishKind::SailFish,        1,     79,       300,    50},
    {"Octopus",         enumFishKind::Octopus,         1,     77,       100,    40},
    {"AnglerFish",      enumFishKind::AnglerFish,      1,     75,       125,   100},
    {"SeaTurtle",       enumFishKind::SeaTurtle,       1,     73,       150,    50},
    {"SawtoothShark",   enumFishKind::SawtoothShark,   1,     71,       300,    10},
    {"MantaRay",        enumFishKind::MantaRay,        1,     69,       120,    20},
    {"GiantNemo",       enumFishKind::GiantNemo,       1,     67,       200,    25},
    {"GiantButterfly",  enumFishKind::GiantButterfly,  1,     67,       450,    20},
    {"GiantPufferFish", enumFishKind::GiantPufferFish, 1,     67,       300,    20},
    {"Shark",           enumFishKind::Shark,           1,     69,       400,    25},
    {"KillerWhale",     enumFishKind::KillerWhale,     1,     69,       220,    25},
    {"HumpbackWhale",   enumFishKind::HumpbackWhale,   1,     69,       200,    25},
    {"BombCrab",        enumFishKind::MultiBombCrab,   1,     58,      1000,   100},
    {"LaserCrab",       enumFishKind::LaserCrab,       1,     58,      1000,   100},
    {"DrillCrab",       enumFishKind::DrillCrab,       1,     58,      1000,   100},
    {"WheelCrab",       enumFishKind::WheelCrab,       1,     58,      1000,   100},
    {"ThunderDragon",   enumFishKind::ThunderDragon,   1.25F, 79,         0,     0},
    {"FalmeDragon",     enumFishKind::FlameDragon,     1.25F, 79,         0,     0},
    {"TurtleDragon",    enumFishKind::TurtleDragon,    1,     63,       100,     0},
    {"KingCrab",        enumFishKind::KingCrab,        1,     52,    0.005F,     0},
    {"KingCroc",        enumFishKind::KingCroc,        2,     52,         2,     0},
    {"KingLantern",     enumFishKind::KingLantern,     2,     52,       400,     0},
    {"KingTaco_0",      enumFishKind::KingTaco,        0.8F,   3,         0,     0},
    {"KingTaco_1",      enumFishKind::KingTaco,        0.8F,   6,         0,     0},
    {"KingTaco_2",      enumFishKind::KingTaco,        1.1F,  12,         0,     0},
    {"KingTaco_3",      enumFishKind::KingTaco,        1.1F,   9,         0,     0},
    {"KingTaco_4",      enumFishKind::KingTaco,        1.2F,  15,         0,     0},
    {"KingTaco_5",      enumFishKind::KingTaco,        1.2F,  18,         0,     0},
}}};
// clang-format on

constexpr std::array<SpineRow, 7> spineData{{
    {"KillerWhale/KILL", "bone3", 167, kKillerWhaleBones},
    {"HumpbackWhale/OGx2_appx0313", "hit_body_2", 190, kHumpbackBones},
    {"ThunderDragon/Dragon_thunder_spine", "bone8", -1, kDragonBones},
    {variant::kFlameDragonSkeleton, "bone8", -1, kDragonBones},
    {"DragonTurtle/dragon_turtle", "hit_body", 340, kTurtleBones},
    {"KingLatern/dark_monster", "hit_body", 215, kLanternBones},
    {"KingTaco/tentacle", "hit_point", -1, kTentacleBones},
}};

}  // namespace GAME_VARIANT
