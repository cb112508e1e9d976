/*
 * Plays fish games over a lobby scene against test servers and drives them as scripts do, through
 * a launcher in Lua. The scripts' handler collects events; the tests step until enough have come,
 * take the list and compare it. A launch gives a start event, a close gives leave and then end,
 * and a refusal gives the number 25. Other tests watch commands, the launcher's lifetime, bad
 * arguments and web games opened on the Java side.
 */
#include <gmock/gmock.h>

#include "Tavrin/bridge/GameExpand.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/web/WebView.h"
#include "platform/lua/Binding.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/GameView.h"
#include "tests/support/SdkLogin.h"
#include "tests/support/Wait.h"

namespace {

using desktop::FishGame;
using desktop::FishServer;
using desktop::FishTable;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Lines = std::vector<std::string>;
using Values = std::vector<java::Value>;

constexpr char kStart[] = "brel2io://GAME.START";
constexpr char kLeave[] = "brel2io://GAME.LEAVE";
constexpr char kEnd[] = "brel2io://GAME.END";
constexpr int kMainSeat = 1;
constexpr int kOtherSeat = 2;

// The scripts have the shared launcher as `games`, whose events go to `hear` and from there, all but the loading
// progress, into `events` and to the function `on[event]`. `fish(kind)` makes a launch table.
class GameExpandTest : public test::FrameworkTest {
protected:
    GameExpandTest() {
        StartFramework();
        m_lobby = RunEmptyScene();
        // Gives the lobby a child of its own, so that the tests can tell that a game is added
        // behind it and later removed without a trace.
        m_lobby->addChild(morva::Node::create());
        m_lobbyChildren = m_lobby->getChildren();
        lua::Table().Constant("urls", Lines{m_first.LaunchUrl(), m_second.LaunchUrl()});
        // Numbers are stored with a leading #, so that code 25 becomes "#25" and fits in one list
        // with the texts. An event is recorded before its on function runs, so whatever that
        // function causes comes later in the list.
        Run(R"(
            games, events, on = Tavrin.GameExpand.GetInstance(), {}, {}
            function hear(event)
                if tostring(event):find('GAME.LOADING') then return end
                events[#events + 1] = type(event) == 'number' and '#' .. event or event
                if on[event] then on[event]() end
            end
            function fish(kind)
                return {url = urls[kind], versionCode = 12, imei = 'device-7', ip = '10.0.0.1', vipLv = '4', Lang = 'en'}
            end
            function launch(kind, launcher) (launcher or games):launchGame(0, kind, fish(kind), false) end
            function tell(command, content) games:luaWithCBridge{modType = 2, cmdType = command, content = content or ''} end
            function close() tell(5) end
            games:setCommandEvent(hear))");
    }

    // A game must not outlive its server.
    ~GameExpandTest() override { m_lobby->removeAllChildren(); }

    // Waits for so many events, through the logins of the games that start meanwhile.
    static Lines Events(int count = 1) {
        EXPECT_TRUE(test::StepWhileLoggingIn([count] { return lua::Global("events").Length() >= count; }));
        const auto events = Eval("events").As<Lines>();
        // Empties the list, so that the next call sees only newer events.
        Run("events = {}");
        return events;
    }

    // Follows one catch from touch to display. Verdicts are fixed to true and the fish has odds of
    // 1000, so the touch lasts until the server has booked more than the start credit; then the
    // game must show the same sum. It needs a fresh game, as a credit already above the start
    // would end the touch at once.
    static void CatchAFish(FishServer& server, const test::GameView& game) {
        constexpr morva::Vec2 kMiddle{568, 320};
        const auto booked = [&] {
            return server.WithTable([](FishTable& at) { return at.PlayerAt(kMainSeat).credit; });
        };
        server.WithTable([](FishTable& table) {
            table.FixVerdicts(true);
            table.Spawn({.type = 6, .odds = 1000, .x = 24, .y = 76, .angle = 90});
        });
        Touch(morva::TouchPhase::Began, kMiddle);
        EXPECT_TRUE(StepWhileWaiting([&] { return booked() > FishTable::kStartCredit; }));
        Touch(morva::TouchPhase::Ended, kMiddle);
        EXPECT_TRUE(StepWhileWaiting([&] { return game.creditAt(kMainSeat) == booked(); }));
    }

    // The second seat must be empty at first and is empty again at the end, so that a later call
    // finds it as this one did.
    static void HaveAVisitor(FishServer& server, const test::GameView& game) {
        EXPECT_EQ(game.creditAt(kOtherSeat), std::nullopt);
        server.WithTable([](FishTable& table) { table.Sit({.name = "Guest", .credit = 777}, kOtherSeat); });
        EXPECT_TRUE(StepWhileWaiting([&] { return game.creditAt(kOtherSeat) == 777; }));
        server.WithTable([](FishTable& table) { table.Leave(kOtherSeat); });
        EXPECT_TRUE(StepWhileWaiting([&] { return !game.creditAt(kOtherSeat); }));
    }

    // Sends the kick-out to the newest connection, then confirms the box that the game shows. It
    // expects the game to be the last child of the lobby.
    void BeKickedOut(FishServer& server) {
        server.Socket().Peers().back()->Push("game", "KICK_OUT", R"({"status":{"id":-105}})");
        std::shared_ptr<morva::Node> confirm;
        ASSERT_TRUE(StepWhileWaiting([&] {
            for (const auto& box : m_lobby->getChildren().back()->getChildren()) {
                confirm = confirm || !box->isVisible() ? confirm : box->findDescendant("btn_confirm");
            }
            return confirm != nullptr;
        }));
        Tap(*confirm);
    }

    FishServer m_first{FishGame::First, FishServer::Life::Still};
    FishServer m_second{FishGame::Second, FishServer::Life::Still};
    std::shared_ptr<morva::Scene> m_lobby;
    std::vector<std::shared_ptr<morva::Node>> m_lobbyChildren;
};

TEST_F(GameExpandTest, EachGameInTurnAndTheFirstAgainIsPlayedOverTheLobby) {
    for (const int kind : {1, 2, 1}) {
        SCOPED_TRACE(kind);
        FishServer& server = kind == 1 ? m_first : m_second;
        const test::GameView& game = kind == 1 ? Varnel::kGameView : Tessaro::kGameView;
        lua::Global("launch")(kind);
        ASSERT_THAT(Events(), ElementsAre(kStart));
        EXPECT_EQ(m_lobby->getChildren().front(), m_lobbyChildren.front());

        CatchAFish(server, game);
        HaveAVisitor(server, game);
        // An ASSERT inside the helper returns only from the helper; this wrapper ends the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(BeKickedOut(server));
        ASSERT_THAT(Events(2), ElementsAre(kLeave, kEnd));
        EXPECT_EQ(m_lobby->getChildren(), m_lobbyChildren);
        // The first server is used again in round three, so its old client should be gone by then.
        EXPECT_TRUE(test::WaitUntil([&] { return !server.WithTable(std::mem_fn(&FishTable::HasClients)); }));
    }
}

TEST_F(GameExpandTest, ALaunchIsRefusedUntilTheRunningGameHasEnded) {
    // The refusals come at once while the start takes time, which is why both 25s stand before the
    // start event.
    Run("launch(1) launch(2) launch(1)");
    ASSERT_THAT(Events(3), ElementsAre("#25", "#25", kStart));

    // From leave the launch is still refused; from end it is accepted. Clearing on first keeps the
    // next game's end from launching yet another.
    Run(R"(on['brel2io://GAME.LEAVE'] = function() launch(2) end
           on['brel2io://GAME.END'] = function() on = {} launch(2) end
           close())");
    ASSERT_THAT(Events(4), ElementsAre(kLeave, "#25", kEnd, kStart));
    EXPECT_EQ(Tessaro::kGameView.creditAt(kMainSeat), FishTable::kStartCredit);
    Run("close()");
    EXPECT_THAT(Events(2), ElementsAre(kLeave, kEnd));
}

TEST_F(GameExpandTest, AGameThatTheLobbyDropsMakesWayForTheNextAtOnce) {
    Run("launch(1)");
    // The first round replaces game 1 by game 2, the second replaces a game by one of its own
    // kind.
    for (const int next : {2, 2}) {
        ASSERT_EQ(Events().back(), kStart);
        lua::Table().Constant("nextKind", next);
        Run("on['brel2io://GAME.END'] = function() on = {} launch(nextKind) end");
        // The copy keeps the node alive during the call, which removes it from the very list the
        // reference comes from.
        std::shared_ptr(m_lobby->getChildren().back())->removeFromParent();
        // A dropped game reports its end without a leave event.
        ASSERT_THAT(Events(), ElementsAre(kEnd));
    }
    ASSERT_THAT(Events(), ElementsAre(kStart));
    CatchAFish(m_second, Tessaro::kGameView);
}

TEST_F(GameExpandTest, CommandsReachOnlyAGameThatHasNotLeft) {
    const auto volume = [] { return morva::AudioEngine::getInstance()->getBackgroundMusicVolume(); };
    Run(R"(function sound(on) tell(6, ('{"MUSICE_ENABLE":%s,"AUDIO_EFFECT_ENABLE":true}'):format(on)) end
           games:luaWithCBridge{}
           launch(1))");
    ASSERT_THAT(Events(), ElementsAre(kStart));
    EXPECT_EQ(volume(), 0);
    Run("games:luaWithCBridge(nil) sound('true')");
    EXPECT_EQ(volume(), 1);
    Run("games:luaWithCBridge{modType = 2, cmdType = 5}");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("content")));

    // Commands are dropped from the leave event on, so the volume stays at 1 instead of falling to
    // 0.
    Run("on['brel2io://GAME.LEAVE'] = function() sound('false') end close()");
    ASSERT_THAT(Events(2), ElementsAre(kLeave, kEnd));
    Run("sound('false')");
    EXPECT_EQ(volume(), 1);
}

TEST_F(GameExpandTest, ALauncherOfTheScriptsOwnLivesAsLongAsItsGame) {
    Run(R"(games:clearCommandEvent()
           own = Tavrin.GameExpand()
           own:setCommandEvent(function(event) hear(event) if event:find('START') then error('deaf') end end)
           launch(2, own))");
    const std::weak_ptr launcher = Eval("own").As<std::shared_ptr<Tavrin::GameExpand>>();
    // Drops the scripts' reference; after the collection below, a use count of 1 means that the
    // running game alone holds the launcher.
    Run("own = nil");
    ASSERT_THAT(Events(), ElementsAre(kStart));
    Run("collectgarbage()");
    EXPECT_EQ(launcher.use_count(), 1);
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("deaf")));

    Run("close()");
    EXPECT_THAT(Events(2), ElementsAre(kLeave, kEnd));
    EXPECT_TRUE(launcher.expired());
    Tavrin::OnCmdCallback(7);
    // Asks for no events, so that it does not wait: the launcher is gone and the shared one was
    // cleared, so 7 reaches nobody.
    EXPECT_THAT(Events(0), IsEmpty());
}

TEST_F(GameExpandTest, ABadLaunchStartsNothing) {
    // Each script is paired with the member its error must name. In the second, imei and ip are
    // both bad, and the error names imei.
    for (const auto& [script, member] : {
             std::pair{"local t = fish(1) t.Lang = nil games:launchGame(0, 1, t, false)", "Lang"},
             {"local t = fish(2) t.imei, t.ip = {}, nil games:launchGame(0, 2, t, false)", "imei"},
             {"games:launchGame(0, 0, nil, false)", "url"},
             {"games:launchGame(0, 0, {url = 'a', extrainfo = true}, false)", "extrainfo"},
             {"games:launchGame(0, 3, {Token = 'a', GameID = 'b'}, false)", "GameID"},
         }) {
        Run(script);
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("bad argument \"" + std::string(member))));
    }
    // These three launches raise no script error; together they yield a single 25 and add nothing
    // to the lobby.
    Run(R"(games:launchGame(0, -1, nil, false)
           games:launchGame(0, 4, fish(1), false)
           urls[1] = 'http://no-port/&'
           launch(1))");
    EXPECT_THAT(Events(), ElementsAre("#25"));
    EXPECT_EQ(m_lobby->getChildren(), m_lobbyChildren);
    EXPECT_THAT(Java().CallsTo("openDGGameBySDK"), IsEmpty());
}

TEST_F(GameExpandTest, WebGamesAndOutsideGamesOpenOnTheJavaSide) {
    Run(R"(games:launchGame(7, 0, {url = 'https://games.example/7'}, false)
           games:SetInterfaceScheme('game')
           games:SetOnSchemeCallback(hear)
           games:setCloseGameCB(0, hear)
           games:setCloseGameCB(1, error)
           games:closeGame(1)
           games:launchGame(0, 3, {Token = 12, GameID = 34}, false))");
    const Values opened = Java().CallsTo("openWeb").at(0).arguments;
    // The launcher supplies the first argument, so it is compared with itself here and used below
    // to address the same web view.
    EXPECT_EQ(opened, (Values{opened[0], 7, "https://games.example/7", ""}));
    EXPECT_EQ(Java().CallsTo("SetInterfaceScheme").at(0).arguments, Values{"game"});
    EXPECT_EQ(Java().CallsTo("openDGGameBySDK").at(0).arguments, (Values{"12", 34}));
    EXPECT_THAT(Java().CallsTo("closeWeb"), IsEmpty());

    morva::WebView::notifySchemeCallback(std::get<int>(opened[0]), "game://ready");
    Run("games:closeGame(0)");
    EXPECT_THAT(Events(2), ElementsAre("game://ready", "#0"));

    StopFramework();
    // With the framework stopped these calls do nothing; the one openWeb call counted below is the
    // earlier one.
    Run("games:launchGame(8, 0, {url = 'a'}, false) games:closeGame(0) games:SetInterfaceScheme('a')");
    EXPECT_EQ(Java().CallsTo("openWeb").size(), 1);
}

TEST_F(GameExpandTest, TheCommandEventHearsNumbersUntilItIsCleared) {
    Tavrin::OnCmdCallback(7);
    // Clearing twice is allowed, and the failed launch after it is heard by nobody, so 7 stays the
    // only event.
    Run("games:clearCommandEvent() games:clearCommandEvent() urls[1] = '' launch(1)");
    EXPECT_FALSE(Tavrin::OnCmdCallback);
    EXPECT_THAT(Events(), ElementsAre("#7"));
}

}  // namespace
