// The games' effects and music.
#include <algorithm>
#include <string>

#include "Classes/Game/sound/SoundIds.h"
#include "desktop/sample/content/Modules.h"

namespace sample {
namespace {

enum class Voice { Chime, Click, Shot, Boom, Coins, Fanfare, Hum, Sweep };

// An effect takes the voice of the first word that its file name holds.
constexpr std::pair<std::string_view, Voice> kVoices[] = {
    {"betswitch", Voice::Click}, {"press", Voice::Click},    {"hit", Voice::Click},     {"bound", Voice::Click},
    {"title", Voice::Fanfare},   {"result", Voice::Fanfare}, {"catch", Voice::Fanfare}, {"shoot", Voice::Shot},
    {"Shoot", Voice::Shot},      {"main", Voice::Hum},       {"fly", Voice::Hum},       {"uncon", Voice::Hum},
    {"roll", Voice::Hum},        {"boom", Voice::Boom},      {"bomb", Voice::Boom},     {"Explode", Voice::Boom},
    {"coin", Voice::Coins},      {"count", Voice::Coins},    {"score", Voice::Coins},   {"ut0", Voice::Sweep},
    {"fuel", Voice::Sweep},      {"blow", Voice::Sweep},
};

// The id shifts the pitch, so that neighbours of one voice can be told apart.
std::vector<Tone> EffectTones(std::string_view name, int id) {
    // The order of the table decides, not the place of the word in the name: one with both "hit"
    // and "boom" gets the click. Case counts, which is why "shoot" and "Shoot" both have rows.
    const auto row = std::ranges::find_if(kVoices, [&](const auto& at) { return name.find(at.first) != name.npos; });
    // The key runs from 0 to 6, so ids seven apart with the same voice sound alike.
    const int key = id % 7;
    // A name without any of the words has no row; that is tested first, so the end of the table is
    // never read. It falls to the chime after the switch.
    switch (row == std::end(kVoices) ? Voice::Chime : row->second) {
        case Voice::Click:
            return {{Pitch(19 + key), 0.04F, Wave::Square, 0, 0.15F}};
        case Voice::Shot:
            return {{Pitch(20 + key), 0.09F, Wave::Triangle, Pitch(-5), 0.25F}};
        case Voice::Boom:
            return {{Pitch(key - 20), 0.25F, Wave::Noise, Pitch(-32), 0.2F}};
        case Voice::Coins:
            return Melody({23 + key, 28 + key, 28 + key}, 0.06F, Wave::Sine);
        case Voice::Fanfare:
            return Melody({key, 4 + key, 7 + key, 12 + key, 16 + key}, 0.09F);
        case Voice::Hum:
            return {{Pitch(key - 10), 0.2F, Wave::Triangle, Pitch(key - 7), 0.2F}};
        case Voice::Sweep:
            return {{Pitch(key - 12), 0.4F, Wave::Triangle, Pitch(key + 12), 0.3F}};
        case Voice::Chime:
            break;
    }
    return Melody({12 + key, 19 + key}, 0.08F, Wave::Sine);
}

// A tune is four chords, given by their roots in the same steps that Pitch takes.
struct Tune {
    std::array<int, 4> chordRoots;
    int third;  // major or minor
    float secondsPerNote;
};

// By music::Track.
constexpr Tune kTunes[] = {
    {{0, -5, -7, -5}, 4, 0.24F},    {{2, -3, -5, -3}, 4, 0.22F},      {{-3, -10, -8, -3}, 3, 0.26F},
    {{-5, -12, -10, -5}, 3, 0.28F}, {{-12, -11, -12, -14}, 3, 0.13F}, {{0, 2, 4, 7}, 4, 0.1F},
};

std::vector<Tone> Arpeggios(const Tune& tune) {
    constexpr float kMusicVolume = 0.15F;
    std::vector<Tone> tones;
    for (const int root : tune.chordRoots) {
        // The chord is played up and down again: root 0 with a third of 4 gives 0, 7, 12, 16, 19,
        // 16, 12, 7. Four roots make 32 notes, or 7.68 seconds at 0.24 each.
        for (const int step : {0, 7, 12, 12 + tune.third, 19, 12 + tune.third, 12, 7}) {
            tones.push_back({Pitch(root + step), tune.secondsPerNote, Wave::Triangle, 0, kMusicVolume});
        }
    }
    return tones;
}

}  // namespace

void AddSoundContent(Content& content) {
    // Without IsSecond, only the ids below BossOut1 are written, so sounds that both need must
    // come before it.
    const int effects = content.IsSecond() ? std::ssize(sound::kFileNames) : sound::BossOut1;
    for (int id = 0; id < effects; ++id) {
        const std::string name = sound::kFileNames[id];
        content.WriteSound("sound/ogg/" + name + ".ogg", EffectTones(name, id));
    }
    // The track number indexes both tables, so kTunes needs a row for each file name, in the same
    // order.
    for (std::size_t track = 0; track < music::kFileNames.size(); ++track) {
        content.WriteSound(std::string("music/") + music::kFileNames[track] + ".mp3", Arpeggios(kTunes[track]));
    }
}

}  // namespace sample
