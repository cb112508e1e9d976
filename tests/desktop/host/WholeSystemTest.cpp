// Whole runs of the host with the sample lobby, over loopback sockets. They keep real time, as the servers do.
#include <csignal>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tavrin/core/Baal.h"
#include "Tavrin/money/DepositComp.h"
#include "Tavrin/money/FinanceProtocol.h"
#include "desktop/host/Host.h"
#include "desktop/host/LobbyApplication.h"
#include "desktop/host/Visitor.h"
#include "desktop/servers/fish/Bonuses.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/FullDisk.h"
#include "platform/engine/Label.h"
#include "platform/engine/Settings.h"
#include "platform/lua/Binding.h"
#include "tests/support/Emulator.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/GameView.h"

namespace desktop {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The tests read the credit, the nickname and the bonus game of this seat, so they rest on a table
// seating its first player here.
constexpr int kSeat = 0;

// Each step is started by the answer to the one before: the product list leads to the purchase,
// and the purchase to the receipt and the result. Lua counts from 1, so products[2] is the second
// product of the list. The result is printed as one of two lines, which lets a test wait for the
// outcome.
constexpr char kPurchase[] = R"(
    local store = Tavrin.GetDepositComp()
    store:SetCallback{
        OnProductList = function(_, _, products) store:BuyProductV2('chest', products[2].prizeId, 'order-1') end,
        OnPuchaseTransationInfo = function(_, _, receipt) print('receipt: ' .. receipt) end,
        OnPurchaseResult = function(_, bought) print(bought and 'bought' or 'not bought') end,
    }
    store:RequestProductList())";

// The host runs inside the test's own process, and the test steers it from a driver that RunHost
// calls with the frame loop. The helpers that go through App() belong inside such a driver,
// because RunHost is what has the application made.
class WholeSystemTest : public test::LuaTest {
protected:
    // The waits below count on servers that answer in real time, so the clock has to run before a
    // host starts. Replacing `print` sends the lines of the scripts to m_printed instead of
    // standard output.
    WholeSystemTest() {
        morva::Clock::thaw();
        lua::Table().Function("print", [this](const std::string& line) { m_printed.push_back(line); });
    }

    // Returns the host's exit status. The arguments are views, so `writable` is a named local that
    // lives until RunHost has returned; a temporary string in the list would leave a dangling
    // view. Without a driver of the test's own, DriveAsAsked decides what the run does.
    int RunLobby(std::vector<std::string_view> arguments, const Driver& drive = DriveAsAsked) {
        const std::string writable = WritableFolder().Path();
        arguments.insert(arguments.end(), {"--headless", "--writable", writable});
        return RunHost(
            arguments, [](const Options&) { return std::make_unique<LobbyApplication>(); }, drive);
    }

    // The cast is unchecked. It holds because the factory in RunLobby makes a LobbyApplication.
    static LobbyApplication& App() { return static_cast<LobbyApplication&>(*morva::Application::getInstance()); }

    // Looks at the newest line only, and at its beginning. A line that another one follows before
    // the next check is missed, so this suits lines after which the scripts pause. For a line
    // whose place is not fixed, search the whole list as WaitForBalance does.
    void WaitForLine(Visitor& visitor, const std::string& start) {
        visitor.WaitFor(start, [&] { return !m_printed.empty() && m_printed.back().starts_with(start); });
    }

    // The lobby's line for a balance, which may come before or after the game's last notice.
    static std::string BalanceLine(int coins) { return "player: Guest has " + std::to_string(coins) + " coins"; }

    // Searches all lines for an exact match and then removes the matches. That way a test can
    // compare the remaining lines in strict order although this one has no fixed place among them.
    void WaitForBalance(Visitor& visitor, int coins) {
        visitor.WaitFor(BalanceLine(coins), [&] { return std::ranges::count(m_printed, BalanceLine(coins)) > 0; });
        std::erase(m_printed, BalanceLine(coins));
    }

    // Buys by script, without touching the lobby's store. The component has to be started first,
    // since the script asks for it at once. A refused purchase prints "not bought", which does not
    // begin with "bought", so it cannot pass for a success.
    void Buy(Visitor& visitor) {
        test::FrameworkTest::StartComponents({Tavrin::DepositComp::kId});
        Run(kPurchase);
        WaitForLine(visitor, "bought");
    }

    // No hit catches unless the test says so, which keeps the table's own bonuses out of the way.
    static void Enter(Visitor& visitor, const std::string& card, FishServer& server) {
        // Fixed before the game is entered, so that it already holds for the visitor's first shot.
        server.WithTable([](FishTable& table) { table.FixVerdicts(false); });
        visitor.EnterGame(card);
        EXPECT_EQ(morva::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1) << "the lobby unmutes the game";
    }

    // The balance in the account, which stays as it was while the guest plays at a table. Booked
    // gives the other side, the credit that the table keeps for the seat.
    static int GuestCoins() {
        return App().Outside().platform.accounts.Find("guest")->credit.GetBalance(Brel2::CurrencyType::Coin);
    }

    static int Booked(FishServer& server) {
        return server.WithTable([](FishTable& table) { return table.PlayerAt(kSeat).credit; });
    }

    // Waits twice, as the server books a shot before the client can show it. The credit is read
    // before firing, and since no hit catches, a lower value can only mean a paid shot. The second
    // wait asks the server anew at each check, so it also settles if more than one shot was paid
    // for.
    static void Shoot(Visitor& visitor, FishServer& server, const test::GameView& game) {
        const int before = Booked(server);
        Visitor::Fire([&] { visitor.WaitFor("a shot to be paid for", [&] { return Booked(server) < before; }); });
        visitor.WaitFor("the credit to be the server's", [&] { return game.creditAt(kSeat) == Booked(server); });
    }

    // Lets the seat win a chosen bonus without any luck: the server puts the bonus on a fish,
    // judges a hit on that fish itself and broadcasts the result as if the seat had fired. The
    // client then has to play the bonus game and arrive at the server's credit.
    static void Win(Visitor& visitor, Bonus bonus, FishServer& server, const test::GameView& game) {
        const int before = Booked(server);
        const int carrier =
            server.WithTable([&](FishTable& table) { return OfferBonus(table, server.Game(), bonus, kSeat).value(); });
        // The broadcast below names this fish, so the client has to show it before the hit is
        // sent.
        visitor.WaitFor("the carrier", [&] { return game.showsFish(carrier); });
        // Verdicts are switched on for this one hit and off again within the same WithTable call,
        // so no later call finds a table on which hits catch.
        server.WithTable([carrier](FishTable& table) {
            table.FixVerdicts(true);
            table.Broadcast("weapon", "w2", table.JudgeHit(kSeat, table.PlayerAt(kSeat).bet, carrier));
            table.FixVerdicts(false);
        });
        // The start is awaited before the end. Waiting for the end alone would succeed at once,
        // because no bonus game is playing yet.
        visitor.WaitFor("the bonus game", [&] { return game.playsBonusGameAt(kSeat); });
        visitor.WaitFor("the bonus game's end", [&] { return !game.playsBonusGameAt(kSeat); });
        visitor.WaitFor("the win", [&] { return game.creditAt(kSeat) == Booked(server); });
        EXPECT_GT(Booked(server), before);
    }

    // Calls the application's own handlers in place of a system that hides the window. The loop is
    // watched for 30 frames in the background while the director's count must stand still, which
    // shows that the game is paused and not merely unseen.
    static void GoAwayAndReturn(Visitor& visitor) {
        constexpr int kFramesAway = 30;
        const unsigned long frames = director().getTotalFrames();
        App().applicationDidEnterBackground();
        visitor.Watch(kFramesAway);
        EXPECT_EQ(director().getTotalFrames(), frames);
        App().applicationWillEnterForeground();
    }

    // In the order of printing, newest last, apart from the balance lines that WaitForBalance
    // takes out.
    std::vector<std::string> m_printed;
};

// Follows one guest's coins through a purchase, two games and the end of the app, comparing the
// account, the table and the client's view at each handover.
TEST_F(WholeSystemTest, FromAnEmptyFolderThroughBothGamesToACleanExit) {
    const test::TempFolder resources;
    // The first file turns the pre-patch on, and the second is the script that it has to fetch.
    // That script prints "patched" when it runs, so this line at the head of the output shows that
    // the downloaded copy was loaded before the opening scene.
    resources.Write("TavrinLua/ps.file", R"({"PREPATCH_ENABLE": 1, "CDN_SITE": "stand-in"})");
    resources.Write("cdn/base/scripts/TavrinLua/lobby/Scene.lua", "print('patched') return {OPENING = 2, LOBBY = 3}");

    // Declared outside the visit because it is compared after the host has closed, when the table
    // can no longer be asked.
    int atClose = 0;
    const auto visit = [&](FrameLoop& loop, const Options&) {
        Visitor visitor(loop);
        EXPECT_FALSE(Tavrin::Baal::GetInstance()->IsInitialized()) << "the pre-patch scene comes first";
        WaitForLine(visitor, "scene: lobby");
        EXPECT_TRUE(WritableFolder().Has("notices/today.txt"));
        Buy(visitor);

        FishServer& first = App().Outside().firstGame;
        // Read after the purchase, so the checks on the first game need no fixed sum.
        const int beforeFirst = GuestCoins();
        Enter(visitor, "varnel", first);
        EXPECT_EQ(Booked(first), beforeFirst);
        EXPECT_EQ(Varnel::kGameView.nameAt(kSeat), "Guest") << "the seat has the account's nickname";
        Shoot(visitor, first, Varnel::kGameView);
        Win(visitor, Bonus::ThunderDragon, first, Varnel::kGameView);
        // Read while the seat is still taken. The same number must then turn up in the lobby's
        // balance line and as the opening credit of the second game.
        const int afterFirst = Booked(first);
        EXPECT_EQ(GuestCoins(), beforeFirst)
            << "the account holds the coins of a seated player only once the seat has been left";
        visitor.LeaveGame();
        // Also holds back the second game until the lobby has the new balance.
        WaitForBalance(visitor, afterFirst);

        FishServer& second = App().Outside().secondGame;
        Enter(visitor, "tessaro", second);
        EXPECT_EQ(Booked(second), afterFirst) << "the second game seats the coins that the first left";
        Win(visitor, Bonus::KingCrab, second, Tessaro::kGameView);
        // The shot that follows shows that the game goes on after the pause and still agrees with
        // the server.
        GoAwayAndReturn(visitor);
        Shoot(visitor, second, Tessaro::kGameView);
        atClose = Booked(second);
        // The player closes the app in the middle of this game.
    };
    EXPECT_EQ(RunLobby({"--resources", resources.Path()}, visit), 0);

    // The exact order matters here. The first game is left, so it prints GAME.LEAVE before
    // GAME.END; the second is cut off by the closing app and prints GAME.END alone. The balance
    // after the first game is missing because WaitForBalance removed it.
    EXPECT_THAT(m_printed, ElementsAre("patched", "scene: opening", "content: up to date",
                                       "login: signed in as a guest", "scene: lobby", "player: Guest has 50000 coins",
                                       HasSubstr("coins-16000"), "bought", "game: varnel", "game: GAME.LOADING/100",
                                       "game: GAME.START", "game: GAME.LEAVE", "game: GAME.END", "game: tessaro",
                                       "game: GAME.LOADING/100", "game: GAME.START", "game: GAME.END"));
    EXPECT_FALSE(Tavrin::Baal::GetInstance()->IsInitialized());
    EXPECT_EQ(Tessaro::kGameView.creditAt(kSeat), std::nullopt);
    // A new store is read from the file, so this checks what reached the disk and not what the
    // host had in memory.
    EXPECT_EQ(Accounts(WritableFolder().Path("platform/accounts.json"))
                  .Find("guest")
                  ->credit.GetBalance(Brel2::CurrencyType::Coin),
              atClose)
        << "a table that closes books the seats that are still taken";
}

// A list that cannot be loaded, as one past the limit of a record list, leaves the content as it is, and says so as
// every other failure of the update does.
TEST_F(WholeSystemTest, ContentWhoseListCannotBeLoadedIsReportedAsNotUpdated) {
    // A limit of 8 bytes is small enough for the sample's list to exceed it.
    morva::Settings::set("files.maxRecordListBytes", "8");
    const auto visit = [&](FrameLoop& loop, const Options&) {
        Visitor visitor(loop);
        WaitForLine(visitor, "scene: lobby");
    };
    EXPECT_EQ(RunLobby({}, visit), 0);
    EXPECT_THAT(m_printed, testing::IsSupersetOf({"content: not updated", "scene: lobby"}));
    // The first test finds this file after a successful update, so its absence shows that nothing
    // was fetched.
    EXPECT_FALSE(WritableFolder().Has("notices/today.txt"));
}

// A power cut can leave a downloaded settings file empty: the next start sets it aside and goes on with the packed one.
TEST_F(WholeSystemTest, ASettingsFileThatACutLeftEmptyIsSetAsideAndTheLobbyStarts) {
    WritableFolder().Write("TavrinLua/Setting.xml", "");
    const auto visit = [&](FrameLoop& loop, const Options&) {
        Visitor visitor(loop);
        WaitForLine(visitor, "scene: lobby");
    };
    EXPECT_EQ(RunLobby({}, visit), 0);
    EXPECT_THAT(m_printed, testing::IsSupersetOf({"content: up to date", "scene: lobby"}));
    EXPECT_TRUE(WritableFolder().Has("TavrinLua/Setting.xml.damaged"));
}

// The guest starts with 50,000 coins. The chest adds 16,000, which makes 66,000, and the pouch
// bought at the table adds 3,000, which makes 69,000. No shot is fired in between, so the sums are
// exact.
TEST_F(WholeSystemTest, CoinsBoughtInTheStoreReachTheAccountAndTheLobbyAlsoDuringAGame) {
    // The account is checked at once, while the label is awaited, since the lobby learns of the
    // new balance later. The label is looked up at each check and is found during the game too,
    // because the lobby stays part of the running scene.
    const auto expectBalance = [](Visitor& visitor, int coins, const std::string& shown) {
        const auto account = App().Outside().platform.accounts.Find(PlatformServers::kGuest);
        EXPECT_EQ(account->credit.Find(Tavrin::Finance::kCoinCode).balance, coins);
        visitor.WaitFor("the lobby to show " + shown, [&] {
            const auto balance = director().getRunningScene()->findDescendant("balance");
            return std::dynamic_pointer_cast<morva::Label>(balance)->getString() == shown;
        });
    };
    const auto visit = [&](FrameLoop& loop, const Options&) {
        Visitor visitor(loop);
        WaitForLine(visitor, "scene: lobby");
        visitor.BuyInLobby("chest");
        expectBalance(visitor, 66'000, "66,000");

        Enter(visitor, "varnel", App().Outside().firstGame);
        visitor.BuyInGame("pouch");
        expectBalance(visitor, 69'000, "69,000");
        visitor.LeaveGame();
    };
    EXPECT_EQ(RunLobby({}, visit), 0);

    EXPECT_THAT(m_printed,
                testing::IsSupersetOf({"store: bought chest", "player: Guest has 66000 coins", "game: OPEN.PURCHASE",
                                       "store: bought pouch", "player: Guest has 69000 coins"}));
}

TEST_F(WholeSystemTest, WithoutASignedInPlayerTheStoreAsksForOne) {
    // An error in a Lua script fails the test instead of passing unnoticed.
    lua::Table().Function("__G__TRACKBACKFILE__", [](bool, int, const std::string& text) { ADD_FAILURE() << text; });
    const auto visit = [this](FrameLoop& loop, const Options&) {
        // Has to come before the first wait, which lets the client run and register. The lobby is
        // still reached, only without a player.
        App().Outside().platform.base.DenyNextRegistration(BrelLegacy::PERMISSION_TYPE_ACCESS_DENIED);
        Visitor visitor(loop);
        WaitForLine(visitor, "scene: lobby");
        visitor.Tap("store");
        visitor.WaitFor("the store to ask for a player", [] {
            const auto status = director().getRunningScene()->findDescendant("store status");
            return std::dynamic_pointer_cast<morva::Label>(status)->getString() == "Sign in to buy coins";
        });
    };
    EXPECT_EQ(RunLobby({}, visit), 0);
    EXPECT_THAT(m_printed, testing::IsSupersetOf({"login: failed", "store: open"}));
}

// On a disk without room, from the new user's first run on, the lobby says so in place of the cards' hint, and its
// cards start no game, which could only fail to sign in: a visitor is told at once, with the disk's folder and the
// system's cause. Once a write finds room again, the lobby's word goes. The folder is a small file system, filled up,
// of a child's own.
TEST_F(WholeSystemTest, AFullDiskIsSaidOnTheLobbysScreenAndItsCardsStartNoGameUntilAWriteFindsRoom) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    // The report lies outside the writable folder, because the child mounts its small disk over
    // that one, where the parent could not see a file.
    const test::TempFolder outside;
    const std::string report = outside.Path("report.txt");
    const std::string folder = WritableFolder().Path();
    // Failed expectations in the child would not reach the parent's result, so the child writes
    // what it saw into the report and the parent does the comparing.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: the child first gets mounts of its own, then makes them private so
        // that nothing spreads back to the parent, and only then covers the folder. The system may
        // refuse this to an ordinary user; status 100 tells the parent to skip.
        const bool isMounted = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                               ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!isMounted) {
            std::_Exit(100);
        }
        const std::string filler = folder + "filler";
        const int filling = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, '\0');
        // Writes until the system refuses: 64 KiB hold at most 16 blocks of 4,096 bytes. The file
        // is closed afterwards, so that unlinking it later really frees the room; an open
        // descriptor would keep its blocks.
        while (::write(filling, block.data(), block.size()) > 0) {
        }
        ::close(filling);
        const int said = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const auto visit = [&](FrameLoop& loop, const Options&) {
            Visitor visitor(loop);
            WaitForLine(visitor, "scene: lobby");
            const auto status =
                std::dynamic_pointer_cast<morva::Label>(director().getRunningScene()->findDescendant("status"));
            std::string refusal;
            // EnterGame throws when the lobby refuses, and the message is part of what the parent
            // compares.
            try {
                visitor.EnterGame("varnel");
            } catch (const std::runtime_error& error) {
                refusal = error.what();
            }
            std::string line = "status: " + status->getString() +
                               "\ngames: " + std::to_string(std::ranges::count(m_printed, "game: varnel")) +
                               "\nrefusal: " + refusal + "\n";
            ::unlink(filler.c_str());
            // With the filler gone this write finds room, which is what lets the lobby drop its
            // notice.
            const bool isWritten = morva::FileUtils::getInstance()->writeFile(folder + "room.txt", "room");
            visitor.WaitFor("the lobby to take back its word",
                            [&] { return !status->getString().starts_with("The disk"); });
            // The suffix spoils the ending that the parent expects if the write failed or the
            // engine still takes the disk for full.
            line +=
                "then: " + status->getString() + (isWritten && !morva::hasDiskFilledUp() ? "" : ", still full") + "\n";
            static_cast<void>(::write(said, line.data(), line.size()));
        };
        std::_Exit(RunLobby({}, visit));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) {
        GTEST_SKIP() << "no mount of a small file system here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The folder's path ends in a slash, which the message leaves out, hence the substr.
    EXPECT_THAT(
        outside.Read("report.txt"),
        testing::AllOf(testing::StartsWith("status: The disk is full: this run cannot keep its files\ngames: 0\n"
                                           "refusal: cannot play varnel: the disk that holds " +
                                           folder.substr(0, folder.size() - 1)),
                       testing::EndsWith(" is full: No space left on device\nthen: Choose a game\n")));
}

// A new user's run that goes well says nothing on standard error.
TEST_F(WholeSystemTest, ARunThatNobodyCanSeePlaysARoundByItself) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunLobby({}), 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string screenshot = WritableFolder().Path("round.png");
    // Compared as a whole: the scripts' lines go to m_printed, so the screenshot's line is all
    // that standard output may hold.
    EXPECT_EQ(output, "screenshot: " + screenshot + "\n");
    EXPECT_TRUE(morva::Image::load(screenshot));
    EXPECT_THAT(m_printed, testing::IsSupersetOf({"game: GAME.START", "game: GAME.LEAVE", "game: GAME.END"}));
}

// Its frames come as fast as they can, apart from those in which a server's answer is due.
TEST_F(WholeSystemTest, AFastRunThatNobodyCanSeeSignsInAndPlaysItsRound) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunLobby({"--fast"}), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("screenshot: "));
    // The sign-in needs answers from the servers, so its line shows that the fast frames did not
    // run past them.
    EXPECT_THAT(m_printed, testing::IsSupersetOf({"login: signed in as a guest", "game: GAME.START", "game: GAME.LEAVE",
                                                  "game: GAME.END"}));
}

// The store of accounts is the first file to pass the limit; the run names it and ends by itself, never by the signal.
TEST_F(WholeSystemTest, AWritePastTheLimitOfAFilesSizeIsNamedAndEndsNoRunBySignal) {
    // The statement runs in a child process, so the lowered limit does not touch the other tests.
    // By default the system ends a process that writes past this limit with SIGXFSZ; the predicate
    // accepts any exit status but no signal, and the pattern is matched against standard error.
    EXPECT_EXIT(
        {
            constexpr rlim_t kBytes = 1'024;  // less than the store of the sample accounts
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = kBytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::exit(RunLobby({"--frames", "60"}));
        },
        [](int status) { return WIFEXITED(status); },
        "cannot store the change to account [a-z]+: cannot write the store .*: File too large");
}

// A signal from another program ends the run as its own end does: the program leaves with status 0, and the table
// books the seat that is still taken, whose player has lost a shot. The run would go on for minutes by itself.
TEST_F(WholeSystemTest, SigtermOrSigintEndsTheRunCleanlyAndTheTableBooksItsSeat) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    // Both hosts use the same folder, so the second starts with the coins that the first left. The
    // expected credit therefore comes from each host and is not a constant.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Carries the credit from the host and also tells the parent when to send the signal: the
        // number arrives only after the shot has been booked, with the seat still taken.
        int booked[2];
        ASSERT_EQ(::pipe(booked), 0);
        const pid_t host = ::fork();
        ASSERT_GE(host, 0);
        if (host == 0) {
            ::close(booked[0]);
            const auto visit = [&](FrameLoop& loop, const Options&) {
                // 18,000 frames, or five minutes at 60 frames a second, so the run cannot end by
                // itself before the signal comes.
                constexpr int kFramesAtMost = 60 * 300;
                Visitor visitor(loop);
                WaitForLine(visitor, "scene: lobby");
                FishServer& table = App().Outside().firstGame;
                Enter(visitor, "varnel", table);
                Shoot(visitor, table, Varnel::kGameView);
                const int credit = Booked(table);
                if (::write(booked[1], &credit, sizeof credit) != sizeof credit) {
                    std::_Exit(3);
                }
                visitor.Watch(kFramesAtMost);
            };
            std::_Exit(RunLobby({}, visit));
        }
        ::close(booked[1]);
        int credit = 0;
        // The parent has closed its own writing end, so a host that dies early makes this read
        // return 0 and fail instead of blocking for ever.
        ASSERT_EQ(::read(booked[0], &credit, sizeof credit), static_cast<ssize_t>(sizeof credit));
        ::close(booked[0]);
        ASSERT_EQ(::kill(host, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(host, &status, 0), host);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "status " + std::to_string(WEXITSTATUS(status)));
        // Opened only after waitpid, when the host has finished writing the store.
        const Accounts store(WritableFolder().Path("platform/accounts.json"));
        EXPECT_EQ(store.Find("guest")->credit.GetBalance(Brel2::CurrencyType::Coin), credit);
        EXPECT_THAT(store.Find("guest")->holds, testing::IsEmpty());
    }
}

}  // namespace
}  // namespace desktop
