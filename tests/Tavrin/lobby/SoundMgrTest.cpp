/*
 * Plays a generated tone through the sound manager and judges the outcome by the samples that the
 * audio engine mixes, so a wrong flag inside the manager cannot hide a sound. Lua calls do the
 * playing, while app and scene events are sent to the component directly.
 */
#include <algorithm>
#include <array>

#include "Tavrin/lobby/SoundMgr.h"
#include "desktop/sample/Sound.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

class SoundMgrTest : public test::FrameworkTest {
protected:
    SoundMgrTest() {
        // The tone lies where ConvertNameForOS looks for 'lobby' and 'tone' once the manager is
        // started.
        const sample::Bytes tone = sample::Synthesize(std::array{sample::Tone{.seconds = 1}});
        WriteResource("lobby/Sound/ogg/tone.ogg", std::string(tone.begin(), tone.end()));
        StartFramework();
        Run("sound = Tavrin.GetSoundMgr()");
    }
    ~SoundMgrTest() override { morva::AudioEngine::end(); }

    static bool IsAudible() {
        std::array<float, 1024> samples{};
        morva::AudioEngine::getInstance()->mix(samples);
        return std::ranges::any_of(samples, [](float sample) { return sample != 0; });
    }
};

TEST_F(SoundMgrTest, MutingAndTheBackgroundSilenceMusicAndEffects) {
    Run("sound:PlayBackgroundMusic('lobby', 'tone', true) sound:PlayEffect('lobby', 'tone', true)");
    // Unmuting what is not muted changes nothing, so 0.5 stays; after a real mute and unmute the
    // volume is 1.
    Run("sound:SetEffectsVolume(0.5) sound:SetMuteEnable(false)");
    EXPECT_EQ(Show("sound:GetEffectsVolume()"), "0.5");
    EXPECT_TRUE(IsAudible());
    Run("sound:SetMuteEnable(true)");
    EXPECT_FALSE(IsAudible());
    Run("sound:SetMuteEnable(false)");
    EXPECT_EQ(Show("sound:GetEffectsVolume(), sound:IsBackgroundMusicPlaying()"), "1 true");

    Comp<SoundMgr>().OnAppDidEnterBackgroud();
    EXPECT_FALSE(IsAudible());
    Comp<SoundMgr>().OnAppWillEnterForeground();
    EXPECT_TRUE(IsAudible());
}

TEST_F(SoundMgrTest, TheFileFormFollowsTheSystemOnceStartedAndOnlyAChangeOfMuteMovesTheVolumes) {
    // This instance was never started, so it still answers with the mp3 form.
    EXPECT_EQ(SoundMgr().ConvertNameForOS("lobby", "click"), "lobby/Sound/mp3/click.mp3");
    EXPECT_EQ(Comp<SoundMgr>().ConvertNameForOS("lobby", "click"), "lobby/Sound/ogg/click.ogg");
    Run("sound:SetMuteEnable(true) sound:SetBackgroundMusicVolume(0.5) sound:SetMuteEnable(true)");
    EXPECT_EQ(Show("sound:GetBackgroundMusicVolume(), sound:GetEffectsVolume(), sound:IsMuteEnable()"), "0.5 0 true");
}

TEST_F(SoundMgrTest, ASceneChangeUnloadsOnlyWhatIsStillListedAsPreloaded) {
    // Two preloads less one unload leave one entry, so the first scene change unloads the tone.
    // That change also empties the list, and the same effect played again survives the next one.
    Run(R"(sound:PreloadEffect('lobby', 'tone') sound:PreloadEffect('lobby', 'tone') sound:UnloadEffect('lobby', 'tone')
           sound:PlayEffect('lobby', 'tone', true))");
    Comp<SoundMgr>().OnChangeSceneStart(2, 3);
    EXPECT_FALSE(IsAudible());

    Run("sound:PlayEffect('lobby', 'tone', true)");
    Comp<SoundMgr>().OnChangeSceneStart(3, 4);
    EXPECT_TRUE(IsAudible());
}

}  // namespace
}  // namespace Tavrin
