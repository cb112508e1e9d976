#include <filesystem>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CoreStrategy.h"
#include "desktop/host/Host.h"
#include "desktop/host/LobbyApplication.h"
#include "desktop/host/Visitor.h"
#include "platform/engine/Settings.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/lua/Binding.h"
#include "tests/support/EngineTest.h"
#include "tests/support/VirtualDisplay.h"

namespace desktop {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int kLobbyScene = 3;

// Whole runs of the host with the lobby application. Scripts that the test puts into m_resources come before the
// sample.
class LobbyTest : public test::EngineTest {
protected:
    // Calls `eachFrame` until it answers true, and then ends the run.
    int Run(std::vector<std::string_view> arguments, const std::function<bool()>& eachFrame) {
        const std::string resources = m_resources.Path();
        const std::string writable = WritableFolder().Path();
        arguments.insert(arguments.end(), {"--resources", resources, "--writable", writable, "--frames", "3600"});
        HearScripts();
        director().getScheduler().scheduleUpdate(this, 0, [&](float) {
            if (eachFrame()) {
                director().end();
            }
        });
        return RunHost(arguments, [](const Options&) { return std::make_unique<LobbyApplication>(); });
    }

    void HearScripts() {
        lua::Table()
            .Function("print", [this](const std::string& line) { m_printed.push_back(line); })
            .Function("__G__TRACKBACKFILE__", [](bool, int, const std::string& text) { ADD_FAILURE() << text; });
    }

    // The round that a headless run of the plain sample plays by itself.
    int PlayRound() {
        const std::string resources = m_resources.Path();
        const std::string writable = WritableFolder().Path();
        const std::vector<std::string_view> arguments{"--headless", "--resources", resources, "--writable", writable};
        HearScripts();
        return RunHost(
            arguments, [](const Options&) { return std::make_unique<LobbyApplication>(); },
            [](FrameLoop& loop, const Options&) { PlayOneRound(loop); });
    }

    test::TempFolder m_resources;
    std::vector<std::string> m_printed;
};

TEST_F(LobbyTest, TheSampleGoesFromItsOpeningToItsLobbyAndClosesCleanly) {
    lua::Ref scriptValue;
    const auto isInLobby = [&] {
        const auto core = Tavrin::Baal::GetInstance()->GetCoreStrategy();
        if (!core || core->GetCurrentSceneId() != kLobbyScene ||
            core->GetState() != Tavrin::CoreStrategy::STRATEGY_STATE::Idle) {
            return false;
        }
        EXPECT_TRUE(director().getRunningScene()->findDescendant("tessaro"));
        scriptValue = lua::Global("Tavrin");
        return true;
    };
    morva::Clock::thaw();  // the servers answer in real time
    EXPECT_EQ(Run({"--headless"}, isInLobby), 0);
    EXPECT_THAT(m_printed, testing::IsSupersetOf({"scene: opening", "player: Guest has 50000 coins", "scene: lobby"}));
    EXPECT_FALSE(Tavrin::Baal::GetInstance()->IsInitialized());
    EXPECT_TRUE(scriptValue.IsNil());
}

// A picture that claims 16384 x 16384 pixels, which the engine refuses from its header.
constexpr char kHugePicture[] =
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x40\x00\x00\x00\x40\x00\x08\x06\x00\x00\x00\xa9\xc8\x10\x84"
    "\x00\x00\x00\x14IDATxxxxxxxxxxxxxxxxxxxx";

// A picture of 4096 x 4096 pixels, as its header claims.
constexpr char kLargePicture[] =
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x10\x00\x00\x00\x10\x00\x08\x06\x00\x00\x00\xf2\xa3\x24\x17"
    "\x00\x00\x00\x14IDATxxxxxxxxxxxxxxxxxxxx";

// The lobby goes on without a picture that the engine refuses, alone or beside those that it holds, and a FIFO in the
// place of the version list, whose open would hold the start, is set aside with a line for the list to be saved.
TEST_F(LobbyTest, TheSamplePlaysItsRoundWithoutWhatTheEngineRefuses) {
    m_resources.Write("TavrinLua/art/coin.png", std::string_view(kHugePicture, sizeof kHugePicture - 1));
    m_resources.Write("TavrinLua/art/portrait.png", std::string_view(kLargePicture, sizeof kLargePicture - 1));
    morva::Settings::set(morva::TextureCache::kMaxHeldPixelsSetting, "16000000");
    const std::string versions = WritableFolder().Path("Version.json");
    ASSERT_EQ(::mkfifo(versions.c_str(), 0600), 0);
    morva::Clock::thaw();  // the servers answer in real time
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayRound(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("TavrinLua/art/coin.png: it claims 16384 x 16384 pixels"));
    EXPECT_THAT(log, HasSubstr("TavrinLua/art/portrait.png: it has 16777216 pixels, and the pictures in use take "));
    EXPECT_THAT(log, HasSubstr("cannot read " + versions + ": it is no regular file; it is set aside as " + versions +
                               ".damaged"));
    EXPECT_THAT(m_printed,
                testing::IsSupersetOf({"scene: lobby", "content: up to date", "game: GAME.START", "game: GAME.END"}));
    EXPECT_TRUE(std::filesystem::is_fifo(versions + ".damaged"));
    EXPECT_TRUE(std::filesystem::is_regular_file(versions));
}

TEST_F(LobbyTest, AMouseClickInARealWindowReachesLua) {
    m_resources.Write("TavrinLua/ps.file", "{}");
    m_resources.Write("TavrinLua/main.lua", R"(
        function AfterPurgeData()
            local button = morva.Button.create('TavrinLua/art/coin.png')
            button:setPosition(300, 100)
            button:setClickCallback(function() print('clicked') end)
            morva.getRunningScene():addChild(button)
        end
        Tavrin.GetCore():ChangeScene(4))");
    const test::VirtualDisplay display;
    bool hasClicked = false;
    const auto clickOnce = [&] {
        if (director().getRunningScene() && !std::exchange(hasClicked, true)) {
            EXPECT_THAT(m_printed, IsEmpty());
            EXPECT_TRUE(display.Click(300, 540));
        }
        return !m_printed.empty();
    };
    EXPECT_EQ(Run({}, clickOnce), 0);
    EXPECT_THAT(m_printed, ElementsAre("clicked"));
}

}  // namespace
}  // namespace desktop
