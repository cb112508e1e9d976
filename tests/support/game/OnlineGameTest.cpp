/*
 * Plays an online game in step with a loopback server. Play first makes a round trip through the
 * probe and then runs one tick, and the methods that change the server's table or push a message
 * end with such a Play. A probe belongs to the current hub, so WatchHub has to run after a hub is
 * made and before the first Play.
 */
#include "tests/support/game/OnlineGameTest.h"

#include <atomic>
#include <stdexcept>

#include "Classes/Network/LoginScene.h"
#include "Classes/variant.h"
#include "platform/engine/ui/Widgets.h"
#include "tests/support/SdkLogin.h"
#include "tests/support/Wait.h"

namespace GAME_VARIANT {
namespace {

using desktop::FishServer;
using desktop::FishTable;

constexpr auto kGame = static_cast<desktop::FishGame>(variant::kLaunchGameIds[0]);
constexpr char kPing[] = "ping";

// Finds the first visible child of the game scene that contains a "txt_content". Null also when
// there is no scene, so callers can ask after the game has gone.
std::shared_ptr<morva::Node> VisibleMessageBox() {
    if (GameScene != nullptr) {
        for (const auto& child : GameScene->getChildren()) {
            if (child->isVisible() && child->findDescendant("txt_content")) {
                return child;
            }
        }
    }
    return nullptr;
}

}  // namespace

// A message system of the test's own, whose pings the server returns.
class OnlineGameTest::Probe final : public NetworkSystem_Base {
public:
    Probe() : NetworkSystem_Base("probe") {
        registCmd(kPing, [this](const json::Document&) { ++m_returned; });
    }

    [[nodiscard]] bool RoundTrip() {
        sendCmd(kPing, json::ObjectBuilder());
        ++m_sent;
        // Compares totals, so a late answer to an earlier ping cannot pass for the newest one:
        // after three pings, two returns are not enough. A ping that is lost for good therefore
        // fails every later round trip of this probe too.
        return test::WaitUntil([this] { return m_returned == m_sent; });
    }

private:
    int m_sent = 0;
    // Atomic because the handler may count on another thread while the test waits.
    std::atomic<int> m_returned = 0;
};

OnlineGameTest::OnlineGameTest() : m_lobby(RunEmptyScene()) {
    NewServer();
}

// The game goes first, since its hub refers to the probe.
OnlineGameTest::~OnlineGameTest() {
    director().reset();
}

void OnlineGameTest::NewServer(FishServer::Life life) {
    m_server = std::make_unique<FishServer>(kGame, life);
    // Each new server needs this answer, since Exchange fails without it.
    m_server->On(kPing, [](const FishServer::Request& request) { request.Answer(json::ObjectBuilder()); });
}

void OnlineGameTest::LaunchOnline() {
    // Set before the scene is created, so that no early notice is missed.
    AppGame::setApptoVeltEvent(NoticeCollector());
    m_lobby->addChild(AppGame::createScene(m_server->LaunchUrl(), "1.2.3", "device-7", "10.0.0.1", "4", "en"));
    // The hub appears only while the game ticks. If it never does, the assertion returns here and
    // no probe is made.
    ASSERT_TRUE(StepTicksUntil([] { return NetworkTool::getInstance() != nullptr; }));
    WatchHub();
}

void OnlineGameTest::LaunchDeveloperForm() {
    constexpr char kLoginScene[] = "DeroZururiLogin";
    LaunchOnline();
    // This ends the hub that LaunchOnline has just waited for, so the probe made there is of no
    // more use. Once the form has made a new hub, WatchHub must be called before playing on.
    NetworkTool::End();
    m_server->ServeDeveloperForm();
    // Read before the old login is removed, so that the form takes over both its depth and its
    // name.
    const int depth = GameScene->getChildByName(kLoginScene)->getLocalZOrder();
    GameScene->removeChildByName(kLoginScene);
    GameScene->addChild(LoginScene::createScene(), depth, kLoginScene);
}

void OnlineGameTest::WatchHub() {
    m_probe = std::make_unique<Probe>();
    CollectFaults();
}

void OnlineGameTest::PlayUntilStarted() {
    const int starts = CountNotices("GAME.START");
    // An error box also ends this wait, and the next assertion then prints its code instead of a
    // bare timeout. PlayUntil follows only now because its round trips need a working connection.
    ASSERT_TRUE(test::StepWhileLoggingIn([] { return iGameStateGet() == AppGameState::Running || ShownError(); }));
    ASSERT_EQ(ShownError(), std::nullopt);
    ASSERT_TRUE(PlayUntil([&] { return CountNotices("GAME.START") > starts; }));
}

void OnlineGameTest::StartOnlineGame() {
    LaunchOnline();
    PlayUntilStarted();
}

void OnlineGameTest::Exchange() {
    // Carrying on would wait out the patience again in every tick.
    if (!m_probe->RoundTrip()) {
        throw std::runtime_error("the table server does not answer");
    }
}

void OnlineGameTest::Play(int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
        // The exchange precedes the tick, so that the tick finds the server's answers already
        // decoded.
        Exchange();
        StepTicks();
    }
}

bool OnlineGameTest::PlayUntil(const std::function<bool()>& condition, int limit) {
    for (int tick = 0; tick < limit && !condition(); ++tick) {
        Play();
    }
    // Asked again after the loop, so success on the very last tick counts. The condition must stay
    // true once met, and asking it must change nothing.
    return condition();
}

void OnlineGameTest::Say(std::string_view system, std::string_view command, std::string_view data) {
    // Takes the last peer in the list, so the game must already be connected.
    m_server->Socket().Peers().back()->Push(system, command, data);
    Play();
}

int OnlineGameTest::AddFish(int serverType, int odds, int subtype) {
    const int id = m_server->WithTable([&](FishTable& table) {
        return table.Spawn({.type = serverType, .odds = odds, .x = 24, .y = 76, .angle = 90, .subtype = subtype});
    });
    Play();
    return id;
}

void OnlineGameTest::AddPlayer(int seat) {
    m_server->WithTable([seat](FishTable& table) { table.Sit({.name = "Guest"}, seat); });
    Play();
}

FishClass* OnlineGameTest::FindFish(int serverId) {
    const int index = FishGetFishIDFromServerID(serverId);
    // Points into the shared fish pool, whose slots are reused. Look the fish up again after ticks
    // instead of keeping the pointer.
    return index == kNoFish ? nullptr : &Fish[index];
}

std::vector<std::string> OnlineGameTest::Sent(std::string_view command) {
    return m_server->Socket().Received(command);
}

std::vector<int> OnlineGameTest::LoggedErrors() {
    std::vector<int> codes;
    for (const std::string& log : m_server->Web().Commands("SET_PLAYER_E_LOG")) {
        // A log without a usable "EEventID" still adds an entry, with code 0.
        codes.push_back(json::IntOr(json::Member(json::Parse(log).value(), "log_data"), "EEventID", 0));
    }
    return codes;
}

std::optional<int> OnlineGameTest::ShownError() {
    const auto box = VisibleMessageBox();
    if (!box) {
        return std::nullopt;
    }
    // The text begins with the code in square brackets.
    return std::stoi(box->findDescendant<morva::ui::Text>("txt_content")->getString().substr(1));
}

std::string OnlineGameTest::ShownText() {
    const auto box = VisibleMessageBox();
    return box ? box->findDescendant<morva::ui::Text>("txt_content")->getString() : std::string();
}

std::optional<int> OnlineGameTest::AwaitError() {
    // The wait yields only true or false, so the code is read from the box afterwards. A timeout
    // gives no value.
    return test::StepWhileLoggingIn([] { return ShownError().has_value(); }) ? ShownError() : std::nullopt;
}

void OnlineGameTest::ConfirmError() {
    const auto box = VisibleMessageBox();
    ASSERT_TRUE(box);
    Tap(*box->findDescendant("btn_confirm"));
    ASSERT_TRUE(StepTicksUntil([] { return GameLayer == nullptr; }));
}

}  // namespace GAME_VARIANT
