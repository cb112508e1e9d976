/*
 * Takes the client through its whole login against a local server that a test can script to
 * refuse, stay silent, repeat itself or hang up, and checks the code in the error box, the codes
 * the client uploads and the way back to the lobby. There are two ways in, a launch from the lobby
 * and the developer form, and they share the steps from the table onward. Most failures are rows
 * of a table: a row arranges a fresh server, the launch follows, and one of two runners checks the
 * end. A server must be arranged before the launch, since the login starts asking at once.
 */
#include "Classes/Network/LoginScene.h"
#include "Classes/variant.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "sdk/Framing.h"
#include "sdk/TableReplies.h"
#include "tests/support/SdkLogin.h"
#include "tests/support/Wait.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using desktop::FishServer;
using desktop::HttpServer;
using desktop::TableServer;
using morva::formatText;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr morva::Vec2 kConfirmButton{568, 20};
constexpr morva::Vec2 kSecondPresetButton{968, 270};
// Enough for a game that has logged in to load and tell "GAME.START".
constexpr int kTicksUntilStarted = 300;

// The static helpers build functions that arrange a server but touch none until they are called,
// so that the rows of a table can be written before their servers exist. ExpectFailures checks a
// box and its log; ExpectRoadsEnd also checks the notices to the lobby, the timing and roads that
// end well.
class LoginTest : public OnlineGameTest {
protected:
    // A way in which the server goes wrong, and what the player then sees and the client logs.
    struct Failure {
        const char* name;
        std::function<void(FishServer&)> arrange;
        int shown;
        // The complete list of uploaded codes in their order. It may differ from the shown code: a
        // refused join after a launch shows -1 and logs -904.
        std::vector<int> logged;
    };

    static auto WebAnswers(const char* cmdId, const char* cmdName, const char* cmdData) {
        // The closure copies the pointers, not the text, so the arguments have to outlive it.
        // String literals do.
        return [=](FishServer& server) { server.Web().Answer(cmdId, cmdName, cmdData); };
    }

    static auto SocketAnswers(const char* command, const char* data) {
        return [=](FishServer& server) { server.Socket().Answer(command, data); };
    }

    static auto HangsUpOn(const char* command) {
        return [=](FishServer& server) {
            // The connection is closed instead of a reply, so the client learns of the failure
            // from the lost connection and not from a timeout.
            server.Socket().On(command, [](const TableServer::Command& received) { received.peer->HangUp(); });
        };
    }

    // Each failure gets its own server, so neither the scripted answers nor the logged codes of
    // one row reach the next. The launch is a parameter because the same checks serve both ways
    // in.
    void ExpectFailures(const std::vector<Failure>& failures, const std::function<void()>& launch) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(failure.name);
            NewServer();
            failure.arrange(Server());
            launch();
            EXPECT_EQ(AwaitError(), failure.shown);
            // The upload travels to the server on its own and may arrive after the box is up,
            // hence the wait. The lists are compared as a whole, so one code too many fails as
            // well.
            EXPECT_TRUE(test::WaitUntil([&] { return LoggedErrors() == failure.logged; }));
            // Only the confirm removes the game from the lobby; the check below it would fail with
            // the box still open.
            ConfirmError();
            EXPECT_THAT(Lobby().getChildren(), IsEmpty());
        }
    }

    // How a road of the login goes, and where it ends: in the error box with that code and that log, or at the start.
    struct Road {
        const char* name;
        std::function<void(FishServer&)> arrange;
        // Once the client has sent it, only the clock can end the wait.
        const char* unanswered;
        // No value means that the road has to end in a started game. In that case the log must be
        // empty too.
        std::optional<int> shown;
        std::vector<int> logged;
    };

    static auto AnswersWith(const char* command, const char* data) {
        return [=](FishServer& server) {
            server.On(command,
                      [data](const FishServer::Request& request) { request.Answer(json::Parse(data).value()); });
        };
    }

    static auto Ignores(const char* command) {
        // The empty handler takes the place of the server's own answer. The command still arrives
        // and is recorded, which is how a test knows that the client now waits.
        return [=](FishServer& server) { server.Socket().On(command, {}); };
    }

    // The rule of a command, run twice.
    static auto Twice(const char* command, const FishServer::Rule& rule) {
        // The rule is copied into the handler, which outlives this call. It has to answer by
        // itself, since it replaces what the server would have said.
        return [=](FishServer& server) {
            server.On(command, [rule](const FishServer::Request& request) {
                rule(request);
                rule(request);
            });
        };
    }

    void ExpectRoadsEnd(const std::vector<Road>& roads, const std::function<void()>& launch) {
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            // Notices pile up over all roads of a test, so the state before the launch is noted
            // and only what comes after it is judged.
            const std::size_t earlierNotices = Notices().size();
            const int earlierStarts = CountNotices("GAME.START");
            NewServer();
            road.arrange(Server());
            const morva::Clock::SteadyTime launched = morva::Clock::steady();
            launch();
            // For a command that gets no answer, the game is stepped until the command has gone
            // out, and then the clock is moved on by the whole patience. The timeout is thus
            // tested without sitting through it, and no box may have appeared before the jump.
            if (road.unanswered != nullptr) {
                ASSERT_TRUE(test::StepWhileLoggingIn([&] { return !Sent(road.unanswered).empty(); }));
                // The state that waits has had a tick to begin its wait.
                StepTicks(2);
                ASSERT_EQ(ShownError(), std::nullopt);
                morva::Clock::advance(kReplyPatience);
            }
            // A road that ends well has to leave its game here, because the next one launches
            // again from the lobby.
            if (!road.shown) {
                PlayUntilStarted();
                EXPECT_EQ(ShownError(), std::nullopt);
                EXPECT_THAT(LoggedErrors(), IsEmpty());
                LeaveGame();
                continue;
            }
            EXPECT_EQ(AwaitError(), road.shown);
            // A reply that comes after the box starts nothing, however long the player takes to confirm it.
            const std::size_t noticesAtTheBox = Notices().size();
            // These are as many ticks as a login that went on behind the box would need to report
            // its start, so a late start cannot slip past the count.
            StepTicks(kTicksUntilStarted);
            EXPECT_EQ(Notices().size(), noticesAtTheBox) << "the road went on behind its box";
            // A failure that the client can see at once must not be found by running into the
            // timeout. Roads with an unanswered command are left out, as the clock was moved on
            // for them.
            if (road.unanswered == nullptr) {
                EXPECT_LT(morva::Clock::steady() - launched, kReplyPatience) << "the box waited for the clock";
            }
            EXPECT_TRUE(test::WaitUntil([&] { return LoggedErrors() == road.logged; }));
            ConfirmError();
            EXPECT_EQ(CountNotices("GAME.START"), earlierStarts);
            const std::vector<std::string>& notices = Notices();
            // The slice holds the notices of this road alone. Others may stand among them, but
            // leaving and ending must both be there, and the end must come last.
            EXPECT_THAT(std::vector(notices.begin() + static_cast<std::ptrdiff_t>(earlierNotices), notices.end()),
                        testing::IsSupersetOf({"GAME.LEAVE", "GAME.END"}));
            EXPECT_EQ(notices.back(), "GAME.END");
            EXPECT_THAT(Lobby().getChildren(), IsEmpty());
        }
    }

    // The roads that every way in shares once it has reached a table.
    static std::vector<Road> RoadsFromTheTable() {
        // The codes tell the causes apart: -914 for a seat that cannot be, -916 for silence until
        // the patience runs out, and -918 for a table connection lost after the join.
        return {
            {"init_player names seat 7", AnswersWith("init_player", R"({"seat":7})"), nullptr, -914, {-914}},
            {"init_game never answered", Ignores("init_game"), "init_game", -916, {-916}},
            {"init_player never answered", Ignores("init_player"), "init_player", -916, {-916}},
            {"update_player never answered", Ignores("update_player"), "update_player", -916, {-916}},
            {"table closed at init_game", HangsUpOn("init_game"), nullptr, -918, {-918}},
            {"table closed at init_player", HangsUpOn("init_player"), nullptr, -918, {-918}},
            {"endless frame at init_game", SendsEndlessFrameOn("init_game"), nullptr, -918, {-918}},
        };
    }

    // A frame too long for a limit of 4096 bytes, in either form: its header says 9999 or more.
    static std::function<void(FishServer&)> SendsEndlessFrameOn(const char* command) {
        return [=](FishServer& server) {
            // The limit is lowered while the server is arranged, before the launch opens a
            // connection, and set back when the command arrives so that it does not stay for later
            // roads.
            morva::Settings::set(orbeksdk31::kFrameLimitSetting, "4096");
            server.Socket().On(command, [](const TableServer::Command& received) {
                morva::Settings::set(orbeksdk31::kFrameLimitSetting, "");
                // The 8192 bytes are twice the limit, so the client has to give up on the frame
                // and close the connection, which ends in the same code as a hang-up.
                received.peer->SendBytes(std::string(8192, '9'));
            });
        };
    }

    void ConfirmForm() {
        Tap(kConfirmButton);
        // The confirm creates the network object, and WatchHub comes after it for that reason. A
        // failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_NE(NetworkTool::getInstance(), nullptr);
        WatchHub();
    }

    void LaunchAtChosenTable() {
        LaunchDeveloperForm();
        // The preset fills the form with a player, a table and a seat. Without this tap the form
        // stays empty and the login asks for any table.
        Tap(kSecondPresetButton);
        ConfirmForm();
    }

    void ListGameServers(const std::vector<std::string>& urls) {
        // Two entries come before the wanted ones: a bare number where an object belongs, and
        // another game with a dead address. The client has to pass over both, so a list made from
        // one url has three entries.
        std::string games = R"(7,{"game_id":5,"url":"http://127.0.0.1:1/"})";
        for (const std::string& url : urls) {
            games += formatText(R"(,{"game_id":%d,"url":"%s"})", variant::kServerGameIds[0], url.c_str());
        }
        Server().Web().Answer("game", "GET_ALL_GAMES_INFO", R"({"data":{"games_info":[)" + games + "]}}");
    }
};

TEST_F(LoginTest, ALaunchFromTheLobbyReachesASeat) {
    StartOnlineGame();

    const int gameId = variant::kServerGameIds[0];
    EXPECT_THAT(Server().Web().Requests("login"),
                ElementsAre(formatText(R"({"from_type":"brel2api","from_id":"player","from_token":"sample",)"
                                       R"("orbek_sn":"-101","extra_data":{"internal_game_id":%d,"game_id":%d}})",
                                       gameId, variant::kLaunchGameIds[0])));
    EXPECT_THAT(Server().Web().Commands("GET_ALL_GAMES_INFO"), ElementsAre("{}"));
    // A launch from the lobby names no room, which is sent as 0, and leaves the choice of the
    // table to the server.
    EXPECT_THAT(Server().Web().Commands("fast_game"),
                ElementsAre(formatText(R"({"game_id":%d,"room_id":0,"magnify":"1"})", gameId)));
    std::vector<std::string> sent = Server().Socket().Received();
    // Pings and bet updates go out at times of their own and could fall between the steps of the
    // login, so they are removed before the order is compared.
    std::erase_if(sent, [](const std::string& text) {
        return text.starts_with(R"({"cmd":"ping")") || text.starts_with(R"({"cmd":"update_bet")");
    });
    // What follows the sixth command belongs to play. With fewer than six, resize would fill up
    // with empty strings, and the comparison below would fail.
    sent.resize(6);
    // The order is that of the login: prove who the player is, join the table, then ask for the
    // map, the seat, the players and the fish.
    EXPECT_THAT(sent, ElementsAre(StartsWith(R"({"cmd":"auth","data":{"orbek_id":"10001")"),
                                  StartsWith(R"({"cmd":"join","data":{"id":"1","type":"dero_zururi"},"sys":"table")"),
                                  R"({"cmd":"init_game","data":{"game_id":"1"},"sys":"dero_zururi"})",
                                  R"({"cmd":"init_player","data":{"name":"1001"},"sys":"fish_player"})",
                                  R"({"cmd":"update_player","data":{"game_id":"1"},"sys":"fish_player"})",
                                  R"({"cmd":"f4","data":{},"sys":"fish"})"));
    EXPECT_EQ(MainPlayerID, kMainSeat);
    EXPECT_EQ(Player[kMainSeat]->credit, kStartCredit);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(LoginTest, EachFailureAfterALaunchShowsItsCode) {
    const auto fastGame = [](const char* cmdData) { return WebAnswers("table", "fast_game", cmdData); };
    // Variants differ in what they do with an address that is no address: one that tries to
    // connect anyway fails as a connection with -902, the others reject it with -910.
    const int malformed = variant::kConnectsToMalformedAddress ? -902 : -910;
    // The rows follow the login from the key to the join. Until a game server is known, a failure
    // shows -1 and logs nothing, as the log travels through that server. A refusal by fast_game
    // shows the server's own number, here 5. The two refusals at the end use both forms of a
    // status, a bare number and an object with an id.
    ExpectFailures(
        {
            {"no key", [](FishServer& server) { server.Web().Http().Answer("/", {.status = 500}); }, -1, {}},
            {"refused login", [](FishServer& server) { server.Web().OnLogin([](auto&) { return false; }); }, -1, {}},
            {"no games info",
             [](FishServer& server) { server.Web().Http().Answer("/command", {.status = 500}); },
             -1,
             {}},
            {"game not listed", WebAnswers("game", "GET_ALL_GAMES_INFO", "{}"), -1, {}},
            {"listed without url", [this](FishServer&) { ListGameServers({""}); }, -910, {-910}},
            {"listed with another scheme", [this](FishServer&) { ListGameServers({"ftp://127.0.0.1:21/"}); }, -1, {}},
            {"fast game refused", fastGame(R"({"status":{"id":5}})"), 5, {5}},
            {"no table url", fastGame(R"({"data":{}})"), -910, {-910}},
            {"url of no text", fastGame(R"({"data":{"url":7}})"), malformed, {malformed}},
            {"url of three words", fastGame(R"({"data":{"url":"ws://127.0.0.1:9000"}})"), -902, {-902}},
            {"table closed", [](FishServer& server) { server.Socket().Stop(); }, -902, {-902}},
            // The scene's own code takes the box first.
            {"refused auth", SocketAnswers("auth", R"({"status":3})"), -1, {-904}},
            {"refused join", SocketAnswers("join", R"({"status":{"id":3}})"), -1, {-904}},
        },
        [this] { LaunchOnline(); });
}

// The box gives the server's words after the code's text, and its confirm leads back to the lobby.
TEST_F(LoginTest, ARefusedSeatShowsTheServersWords) {
    constexpr char kWords[] = "the account's coins are in play at another table";
    const auto refusedJoin = [&](FishServer& server) {
        server.Socket().Answer("join", formatText(R"({"status":{"id":1},"msg":"%s"})", kWords));
    };
    // Here the join itself succeeds and the refusal comes in the join_table message pushed after
    // it. That gives -912 instead of -904, but the server's words have to reach the box all the
    // same.
    const auto tableNewsRefuses = [&](FishServer& server) {
        server.Socket().On("join", [&](const TableServer::Command& received) {
            received.Reply(R"({"status":{"id":0},"id":"1"})");
            received.peer->Push("dero_zururi", "join_table", formatText(R"({"status":{"id":1},"msg":"%s"})", kWords));
        });
    };
    const std::vector<Failure> refusals = {
        {"join refused", refusedJoin, -904, {-904}},
        {"join_table refuses", tableNewsRefuses, -912, {-912}},
    };
    for (const Failure& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        NewServer();
        refusal.arrange(Server());
        LaunchOnline();
        EXPECT_EQ(AwaitError(), refusal.shown);
        // The line break in front shows that the words are added below the code's own text and do
        // not replace it.
        EXPECT_THAT(ShownText(), EndsWith(std::string("\n") + kWords));
        EXPECT_TRUE(test::WaitUntil([&] { return LoggedErrors() == refusal.logged; }));
        ConfirmError();
        EXPECT_THAT(Lobby().getChildren(), IsEmpty());
    }

    // Words past their length are cut, and the box and the upload take the same cut words; a reply without words
    // leaves the box to the login's code.
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int index = 0; index < times; ++index) {
            text += piece;
        }
        return text;
    };
    struct Words {
        const char* name;
        std::string msg;  // JSON, or nothing for no "msg" at all
        std::optional<std::string> shown;
    };
    // This text has exactly the greatest length, so one more letter, as in the second case, must
    // be cut off.
    const std::string most(morva::kDefaultMaxMessageLength, 'A');
    // The lines case sends 40,000 characters. One line break fewer than the most lines allowed is
    // kept and each later one turns into a space; the pairs add up to half the length limit, so
    // the result fills it. Each control character also becomes one space, which takes the escape
    // out of "[31m" but leaves its visible rest. Anything but a text with content counts as no
    // words.
    const std::vector<Words> cases = {
        {"a megabyte", '"' + std::string(1 << 20, 'A') + '"', most},
        {"past the length by one", '"' + most + "B\"", most},
        {"20,000 lines", '"' + repeated("W\\n", 20'000) + '"',
         repeated("W\n", morva::kMostMessageLines - 1) +
             repeated("W ", static_cast<int>(morva::kDefaultMaxMessageLength / 2 - morva::kMostMessageLines + 1))},
        {"control characters", R"("a\u0000b\u0001c\u001b[31md\te\rf\u007f")", "a b c [31md e f "},
        {"missing", "", std::nullopt},
        {"empty", R"("")", std::nullopt},
        {"a number", "42", std::nullopt},
        {"an object", R"({"text":"no"})", std::nullopt},
        {"an array", R"(["no"])", std::nullopt},
        {"null", "null", std::nullopt},
    };
    for (const Words& words : cases) {
        SCOPED_TRACE(words.name);
        NewServer();
        // The msg is put in as raw JSON, so that a case can send a number or an array. An empty
        // one leaves the member out altogether.
        Server().Socket().Answer("join",
                                 R"({"status":{"id":1})" + (words.msg.empty() ? "" : ",\"msg\":" + words.msg) + "}");
        LaunchOnline();
        // With words the box keeps the code of the refused join; without them the scene's -1 is
        // shown. The upload says -904 in both cases.
        EXPECT_EQ(AwaitError(), words.shown ? -904 : -1);
        EXPECT_TRUE(test::WaitUntil([&] { return LoggedErrors() == std::vector{-904}; }));
        const std::vector<std::string> uploads = Server().Web().Commands("SET_PLAYER_E_LOG");
        // A single upload is required before its first element is read.
        ASSERT_EQ(uploads.size(), 1U);
        if (words.shown) {
            EXPECT_THAT(ShownText(), EndsWith("table.\n" + *words.shown));
            EXPECT_EQ(json::TextOr(json::Member(json::Parse(uploads[0]).value(), "log_data"), "OptionData", ""),
                      *words.shown);
        } else {
            // The object and the array both contain "no", which must not leak into the box from a
            // value of the wrong type.
            EXPECT_THAT(ShownText(), Not(HasSubstr("no")));
        }
        ConfirmError();
    }
}

TEST_F(LoginTest, EveryRoadFromALaunchEndsInTheStartOrInAnErrorBox) {
    // A rule set with On replaces the server's own, so the roads that repeat or delay an answer
    // need these to give the proper one.
    const auto mapOf = [](const FishServer::Request& request) {
        request.Answer(json::ObjectBuilder().Add("bg", request.table.Map()));
    };
    const auto seatOf = [](const FishServer::Request& request) {
        request.Answer(json::ObjectBuilder().Add("seat", request.seat));
    };
    // Before it answers init_game, the server pushes that message once.
    const auto pushesFirst = [mapOf](const char* system, const char* command, auto data) {
        return [=](FishServer& server) {
            // The flag is shared by all copies of the handler, and the handler can change it
            // although its own members are constant. The exchange returns false the first time,
            // which lets the push through, and true from then on.
            server.On("init_game", [=, pushed = std::make_shared<bool>(false)](const FishServer::Request& request) {
                if (!std::exchange(*pushed, true)) {
                    request.command.peer->Push(system, command, data(request));
                }
                mapOf(request);
            });
        };
    };
    const auto tableNews = [](const FishServer::Request&) {
        return formatText(R"({"game_id":"%s","player_id":"1001"})", FishServer::kTableId);
    };
    const auto seatNews = [](const FishServer::Request& request) { return formatText(R"({"seat":%d})", request.seat); };
    const auto playersNews = [](const FishServer::Request& request) {
        return json::Write(request.table.DescribePlayers());
    };

    // Repeated and early messages must not upset the login: those roads end at the start with an
    // empty log. A pushed message counts as much as an answer, though, so a pushed seat 7 ends the
    // road with -914 even when the right seat follows.
    std::vector<Road> roads{
        {"init_game answered twice", Twice("init_game", mapOf), nullptr, std::nullopt, {}},
        {"init_player answered twice", Twice("init_player", seatOf), nullptr, std::nullopt, {}},
        {"update_player answered twice",
         Twice("update_player", [](const auto& request) { request.Answer(request.table.DescribePlayers()); }),
         nullptr,
         std::nullopt,
         {}},
        {"f4 answered twice",
         Twice("f4", [](const auto& request) { request.Answer(request.table.DescribeFish()); }),
         nullptr,
         std::nullopt,
         {}},
        {"join_table pushed twice", pushesFirst("dero_zururi", "join_table", tableNews), nullptr, std::nullopt, {}},
        {"init_player pushed and answered",
         pushesFirst("fish_player", "init_player", seatNews),
         nullptr,
         std::nullopt,
         {}},
        {"init_player pushed with seat 7, then answered",
         pushesFirst("fish_player", "init_player", [](const FishServer::Request&) { return R"({"seat":7})"; }),
         nullptr,
         -914,
         {-914}},
        {"players listed during the login",
         pushesFirst("fish_player", "update_player", playersNews),
         nullptr,
         std::nullopt,
         {}},
        {"init_game answered after init_player",
         [](FishServer& server) {
             server.Socket().On("init_game", {});
             server.On("init_player", [](const FishServer::Request& request) {
                 request.Answer(json::ObjectBuilder().Add("seat", request.seat));
                 request.command.peer->Push("dero_zururi", "init_game",
                                            json::Write(json::ObjectBuilder().Add("bg", request.table.Map())));
             });
         },
         nullptr,
         std::nullopt,
         {}},
        {"fast game names no table, so that the server's join answer decides",
         [](FishServer& server) {
             server.Web().Answer("table", "fast_game",
                                 formatText(R"({"data":{"url":"%s"}})", server.Socket().Address().c_str()));
         },
         nullptr,
         std::nullopt,
         {}},
        {"join_table names no table",
         [](FishServer& server) {
             server.Socket().On("join", [](const TableServer::Command& received) {
                 received.Reply(R"({"status":{"id":0},"id":"1"})");
                 received.peer->Push("dero_zururi", "join_table", R"({"player_id":"1001","seat":1})");
             });
         },
         nullptr,
         -912,
         {-912}},
        {"auth never answered", Ignores("auth"), "auth", -916, {-916}},
        {"join never answered", Ignores("join"), "join", -916, {-916}},
        {"f4 never answered", Ignores("f4"), "f4", -916, {-916}},
        // The scene's own code takes the box first.
        {"table closed at join", HangsUpOn("join"), nullptr, -1, {-904}},
        {"table closed at update_player", HangsUpOn("update_player"), nullptr, -918, {-918}},
        {"table closed at f4", HangsUpOn("f4"), nullptr, -918, {-918}},
    };
    // The shared roads run after those that belong to this way in alone.
    std::ranges::copy(RoadsFromTheTable(), std::back_inserter(roads));
    ExpectRoadsEnd(roads, [this] { LaunchOnline(); });
}

TEST_F(LoginTest, EveryRoadFromTheDeveloperFormEndsInTheStartOrInAnErrorBox) {
    // The form with a chosen table passes through the server's lobby first, so it has two more
    // commands that can be left without an answer.
    std::vector<Road> roads{
        {"lobby_join never answered", Ignores("lobby_join"), "lobby_join", -916, {-916}},
        {"get_table_url never answered", Ignores("get_table_url"), "get_table_url", -916, {-916}},
    };
    std::ranges::copy(RoadsFromTheTable(), std::back_inserter(roads));
    ExpectRoadsEnd(roads, [this] { LaunchAtChosenTable(); });

    // The empty form takes the third way, the single command "any". It needs just its own silence
    // and one failure after the table is reached.
    ExpectRoadsEnd({{"any never answered", Ignores("any"), "any", -916, {-916}},
                    {"init_player names seat 7", AnswersWith("init_player", R"({"seat":7})"), nullptr, -914, {-914}}},
                   [this] {
                       LaunchDeveloperForm();
                       ConfirmForm();
                   });
}

TEST_F(LoginTest, TheGameServersUrlNeedsNoClosingSlashAndOneOfSeveralIsTaken) {
    std::vector<std::string> urls{Server().Web().Url(), "http://127.0.0.1:1/"};
    // One address is alive and the other leads nowhere. Variants take either the first or the last
    // entry for their game, so the list is turned round to put the live one where this variant
    // looks.
    if (!variant::kFirstGameServerWins) {
        std::ranges::reverse(urls);
    }
    ListGameServers(urls);
    StartOnlineGame();
}

TEST_F(LoginTest, AReauthenticationLeavesTheRunningGameAlone) {
    StartOnlineGame();
    // From here on the server refuses the old token, while the table connection and the running
    // game stay as they are.
    Server().Web().ExpireTokens();

    // The first log is refused, which starts the re-authentication; a log gets through once that has been answered.
    ASSERT_TRUE(test::WaitUntil([&] { return Server().Web().Requests("auth").size() >= 2; },
                                [&] {
                                    if (Server().Web().Commands("SET_PLAYER_E_LOG").empty()) {
                                        Hub().lobbySystem().sendErrorLog(1);
                                    }
                                    Play();
                                }));
    // The token is read only after the second auth, so it is the new one. The last command
    // carrying it shows that the client has switched over.
    const std::string token = Server().Web().TokenOf("10001");
    ASSERT_TRUE(
        test::WaitUntil([&] { return Server().Web().Requests("command").back().find(token) != std::string::npos; },
                        [&] {
                            Hub().lobbySystem().sendErrorLog(2);
                            Play();
                        }));
    Play(2);
    EXPECT_EQ(ShownError(), std::nullopt);
}

TEST_F(LoginTest, APlayerWhoSitsDownDuringTheLoginIsNoReplyToIt) {
    // This handler seats a player but gives no map, so the login cannot finish. The next one
    // answers with the seat and then seats another player, which sends news of players at the very
    // time the client waits for replies.
    Server().On("init_game",
                [](const desktop::FishServer::Request& request) { request.table.Sit({.name = "Early"}, 2); });
    Server().On("init_player", [](const desktop::FishServer::Request& request) {
        request.Answer(json::ObjectBuilder().Add("seat", request.seat));
        request.table.Sit({.name = "Late"}, 3);
    });
    LaunchOnline();
    ASSERT_TRUE(test::StepWhileLoggingIn([this] { return !Sent("init_player").empty(); }));
    Play();
    // The lock has to hold: news of somebody sitting down is not the missing answer to init_game.
    EXPECT_EQ(AppGameGetNetworkLock(), 1);

    // Now the map comes, and the login goes on from where it waited. Both players who sat down
    // meanwhile must be there at the start, so their news was kept.
    Say("dero_zururi", "init_game", R"({"bg":2001})");
    PlayUntilStarted();
    EXPECT_TRUE(Player[2]->isLogin && Player[3]->isLogin);
}

TEST_F(LoginTest, TheGameCanBeClosedAtEveryStep) {
    // Each of these helpers arranges the server for one step and returns the test for having
    // reached it. This one lets an HTTP request hang, so the game is closed with the request still
    // open.
    const auto stallsAt = [&](const char* path) {
        Server().Web().Http().Answer(path, {.fault = HttpServer::Fault::Stall});
        return [this, path] { return !Server().Web().Http().RequestsTo(path).empty(); };
    };
    // Here the server answers as usual, so the game may be closed while the reply is on its way or
    // being handled.
    const auto asked = [&](const char* command) {
        return [this, command] { return !Server().Web().Commands(command).empty(); };
    };
    const auto ignores = [&](const char* command) {
        Server().Socket().On(command, {});
        return [this, command] { return !Sent(command).empty(); };
    };
    // Nothing is arranged, and the command gets its normal answer. Paired with ignores, it covers
    // leaving both during the wait and around the reply.
    const auto answers = [&](const char* command) { return [this, command] { return !Sent(command).empty(); }; };

    using Step = std::pair<std::function<std::function<bool()>(const char*)>, const char*>;
    for (const auto& [arrange, name] : std::vector<Step>{{stallsAt, "/"},
                                                         {stallsAt, "/login"},
                                                         {stallsAt, "/auth"},
                                                         {asked, "GET_ALL_GAMES_INFO"},
                                                         {asked, "fast_game"},
                                                         {ignores, "auth"},
                                                         {answers, "auth"},
                                                         {ignores, "join"},
                                                         {answers, "join"},
                                                         {ignores, "init_game"},
                                                         {answers, "init_player"},
                                                         {ignores, "f4"}}) {
        SCOPED_TRACE(name);
        NewServer();
        // The arranging must follow NewServer, as it works on the current server, and precede the
        // launch, or the step could pass before it is in place.
        const auto reached = arrange(name);
        LaunchOnline();
        ASSERT_TRUE(test::StepWhileLoggingIn(reached));
        // Leaving in the middle of the login has to take down the network object and the scene
        // with whatever they still wait for.
        LeaveGame();
        EXPECT_EQ(NetworkTool::getInstance(), nullptr);
        EXPECT_THAT(Lobby().getChildren(), IsEmpty());
    }

    // Nothing that was left over disturbs the next game.
    NewServer();
    StartOnlineGame();
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(LoginTest, AnEmptyFormJoinsAnyTable) {
    LaunchDeveloperForm();
    // The touch starts on the button and ends in the corner of the screen, so the button must not
    // fire on the press alone.
    Touch(morva::TouchPhase::Began, kConfirmButton);
    Touch(morva::TouchPhase::Ended, {0, 0});
    EXPECT_EQ(NetworkTool::getInstance(), nullptr) << "a touch that slides off confirms nothing";

    ConfirmForm();
    PlayUntilStarted();
    EXPECT_THAT(
        Server().Web().Commands("LOGIN"),
        ElementsAre(R"j({"install_source":"organic","dev_country":"TW","dev_lang":"en","app_lang":"en",)j"
                    R"j("lang":"CHT","device_id":"e0b8a2d4f6c81357b9e0d2a4c6f81b3d5e7a9c0b",)j"
                    R"j("publish_ver":"3.10.27","sys_type":1,"channel":2,)j"
                    R"j("dev":"System Product Name (System manufacturer)","resolution":"1136x640","network":0})j"));
    // The empty form asks for any table in one command and does not go through the server's lobby.
    EXPECT_EQ(Sent("any").size(), 1U);
    EXPECT_THAT(Sent("lobby_join"), IsEmpty());
}

TEST_F(LoginTest, AFilledFormReachesItsTableThroughTheServersLobby) {
    LaunchAtChosenTable();
    EXPECT_TRUE(GameScene->findDescendant<morva::ui::TextField>("password")->isPasswordEnabled());
    PlayUntilStarted();

    EXPECT_THAT(Server().Web().Requests("login"), ElementsAre(HasSubstr(R"("from_type":"halvo","from_id":"tester2")")));
    EXPECT_THAT(Sent("get_reserve_table"), ElementsAre(StartsWith(R"({"cmd":"get_reserve_table","sys":"lobby")")));
    // The server reported no reserved table, so there is nothing to cancel.
    EXPECT_THAT(Sent("cancel_reserve"), IsEmpty());
    // The table, stake and seat of the preset are passed on as text, and the seat is the one the
    // player gets in the end.
    EXPECT_THAT(Sent("get_table_url"), ElementsAre(HasSubstr(formatText(R"({"table_id":"%s","magnify":"5","seat":"3"})",
                                                                        variant::kDeveloperTableId))));
    EXPECT_THAT(Sent("join"), ElementsAre(HasSubstr(variant::kDeveloperTableId)));
    EXPECT_EQ(MainPlayerID, 3);
}

TEST_F(LoginTest, AnOldReservationIsCancelledFirst) {
    // A reservation for table 7 is left from before. It must be cancelled once before the chosen
    // table is asked for.
    Server().Socket().Answer("get_reserve_table", R"({"data":{"table_id":"7"}})");
    LaunchAtChosenTable();
    PlayUntilStarted();

    EXPECT_EQ(Sent("cancel_reserve").size(), 1U);
    // After a cancel, some variants still ask for seat 3, as text; the others fall back to seat 1,
    // sent as a number.
    EXPECT_THAT(Sent("get_table_url"),
                ElementsAre(HasSubstr(variant::kKeepsSeatAfterCancel ? R"("seat":"3"})" : R"("seat":1})")));
}

TEST_F(LoginTest, AListOfTablesLeadsToItsFirstOrElseBackToTheServersLobby) {
    // The refused connect stops the login at its box, so that the lists below are handed to the
    // hub by the test and not by the server.
    Server().Web().Answer("table", "connect", R"({"status":{"id":4}})");
    LaunchAtChosenTable();
    ASSERT_EQ(AwaitError(), -1);

    // An empty list offers no table to go to, so the client asks for the server's lobby a second
    // time.
    Hub().onTablesList({});
    EXPECT_TRUE(StepWhileWaiting([&] { return Server().Web().Commands("connect").size() == 2; }));

    Server().Socket().On("lobby_join", {});
    // Only the first entry has the port of the live server, so a lobby_join that arrives shows
    // that the first was taken. It is left unanswered because the test ends there.
    Hub().onTablesList({{"127.0.0.1", "7", Server().Socket().Port()}, {"127.0.0.1", "8", 1}});
    EXPECT_TRUE(test::WaitUntil([&] { return !Sent("lobby_join").empty(); }));
}

TEST_F(LoginTest, NoFailureOnTheWayToAChosenTableIsSilent) {
    // Up to the table's url a failure mostly shows the general -1; a missing url gives -910 and a
    // dead address -902, as after a launch. A url in the wrong form differs: it shows -1 here and
    // logs nothing.
    ExpectFailures(
        {
            {"no lobby", WebAnswers("table", "connect", R"({"status":{"id":4}})"), -1, {}},
            {"refused auth", SocketAnswers("auth", R"({"status":3})"), -1, {-904}},
            {"lobby lost", HangsUpOn("lobby_join"), -1, {}},
            {"no table url", SocketAnswers("get_table_url", "{}"), -910, {-910}},
            {"url of three words", SocketAnswers("get_table_url", R"({"data":{"url":"a:1/b"}})"), -1, {}},
            {"table closed", SocketAnswers("get_table_url", R"({"data":{"url":"127.0.0.1:1/"}})"), -902, {-902}},
        },
        [this] { LaunchAtChosenTable(); });
}

// Between the login and the first tick the game loads, sending what it sets up; play has not yet started.
TEST_F(LoginTest, ATableThatClosesWhileTheGameLoadsGives918) {
    LaunchOnline();
    // The shown error is part of the condition so that a login that fails early ends the wait at
    // once; the code checked below then tells the difference.
    ASSERT_TRUE(test::StepWhileLoggingIn([] { return iGameStateGet() == AppGameState::Loading || ShownError(); }));
    Server().Socket().Peers().back()->HangUp();
    // The loss is noticed by the hub before the box appears, so the test makes sure of it first
    // and then lets the game run into the error.
    ASSERT_TRUE(test::WaitUntil([] { return Hub().lostTable(); }));
    EXPECT_EQ(AwaitError(), -918);
    EXPECT_TRUE(test::WaitUntil([&] { return LoggedErrors() == std::vector{-918}; }));
    ConfirmError();
}

TEST_F(LoginTest, ARefusedGuestIsSentBackWithoutAMessage) {
    // The same refusal shows -1 after a launch from the lobby. From the form the player is sent
    // back with no box, and GAME.END is the single notice.
    Server().Web().OnLogin([](auto&) { return false; });
    LaunchAtChosenTable();
    // The scene is gone when GameLayer is null. An error box would end the wait too, and the exact
    // list of notices would then fail.
    ASSERT_TRUE(test::StepWhileLoggingIn([] { return GameLayer == nullptr || ShownError(); }));
    EXPECT_THAT(Notices(), ElementsAre("GAME.END"));
    EXPECT_EQ(NetworkTool::getInstance(), nullptr);
}

}  // namespace
}  // namespace GAME_VARIANT
