#include "desktop/host/Visitor.h"

#include <cstdio>
#include <stdexcept>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/FullDisk.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Widgets.h"

namespace desktop {
namespace {

using morva::Director;
using morva::Node;
using morva::TouchPhase;

// In real time, which is what the servers take.
constexpr std::chrono::seconds kPatience{60};

constexpr char kFirstCard[] = "varnel";
constexpr char kMenuArrow[] = "Sprite_1";
constexpr char kHomeButton[] = "Button_1";
constexpr char kBuyButton[] = "Button_6";
constexpr char kLobbyStoreButton[] = "store";
constexpr char kStoreStatus[] = "store status";
constexpr char kCloseStoreButton[] = "close store";
// A game's message box.
constexpr char kBoxText[] = "txt_content";
constexpr char kBoxConfirm[] = "btn_confirm";
// A menu has slid out by then.
constexpr int kSettleFrames = 40;
// The opening's glass, which falls over the lobby as it comes in, has gone by then.
constexpr int kShatterFrames = 90;
constexpr int kRoundFrames = 600;

std::shared_ptr<Node> FindVisible(const std::shared_ptr<Node>& node, const std::string& name) {
    if (!node || !node->isVisible()) {
        return nullptr;
    }
    if (node->getName() == name) {
        return node;
    }
    for (const auto& child : node->getChildren()) {
        if (auto found = FindVisible(child, name)) {
            return found;
        }
    }
    return nullptr;
}

void Touch(TouchPhase phase, morva::Vec2 point) {
    Director::getInstance().getEventDispatcher().dispatchTouch(phase, {point});
}

}  // namespace

void Visitor::WaitFor(const std::string& what, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (m_loop.HasEnded() || std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("waited in vain for " + what);
        }
        m_loop.Step();
    }
}

void Visitor::Watch(int frames) {
    for (int frame = 0; frame < frames && !m_loop.HasEnded(); ++frame) {
        m_loop.Step();
    }
}

std::shared_ptr<Node> Visitor::WaitToSee(const std::string& name) {
    const auto find = [&] { return FindVisible(Director::getInstance().getRunningScene(), name); };
    WaitFor('"' + name + "\" to be on screen", [&] { return find() != nullptr; });
    return find();
}

void Visitor::Tap(const std::string& name) {
    const auto node = WaitToSee(name);
    const morva::Vec2 centre = node->convertToWorldSpace(node->getContentSize().center());
    Touch(TouchPhase::Began, centre);
    Touch(TouchPhase::Ended, centre);
}

// A card takes a touch from the frame that first shows it. A game that refuses the player says why in a box, whose
// confirm leads back to the lobby. On a full disk the lobby keeps its cards, and starts no game.
void Visitor::EnterGame(const std::string& game) {
    Tap(game);
    const auto find = [](const std::string& name) {
        return FindVisible(Director::getInstance().getRunningScene(), name);
    };
    if (const std::optional<morva::FilledUpDisk> disk = morva::filledUpDisk(); disk && find(game)) {
        Watch(kShatterFrames);  // so that the last frame shows the lobby's word on it
        throw std::runtime_error("cannot play " + game + ": the disk that holds " + disk->folder +
                                 " is full: " + disk->cause);
    }
    WaitFor('"' + std::string(kMenuArrow) + "\" or a message box to be on screen",
            [&] { return find(kMenuArrow) || find(kBoxText); });
    const auto box = std::dynamic_pointer_cast<morva::ui::Text>(find(kBoxText));
    if (!box || find(kMenuArrow)) {
        return;
    }
    m_loop.Step();  // draws the box
    const std::string words = box->getString();
    // A screenshot that cannot be written has its line, and the box's words still come.
    if (const std::string screenshot =
            m_loop.KeepFrame(morva::FileUtils::getInstance()->getWritablePath() + "round.png");
        !screenshot.empty()) {
        std::printf("screenshot: %s\n", screenshot.c_str());
    }
    Tap(kBoxConfirm);
    WaitToSee(kFirstCard);
    throw std::runtime_error("cannot play " + game + ": it says \"" + words + "\"");
}

void Visitor::Fire(const std::function<void()>& meanwhile) {
    const morva::Vec2 middle = Director::getInstance().getVisibleSize().center();
    Touch(TouchPhase::Began, middle);
    meanwhile();
    Touch(TouchPhase::Ended, middle);
}

void Visitor::LeaveGame() {
    Tap(kMenuArrow);
    Watch(kSettleFrames);
    Tap(kHomeButton);
    WaitToSee(kFirstCard);
}

void Visitor::BuyInLobby(const std::string& pack) {
    Tap(kLobbyStoreButton);
    BuyInStore(pack);
}

void Visitor::BuyInGame(const std::string& pack) {
    Tap(kMenuArrow);
    Watch(kSettleFrames);
    Tap(kBuyButton);
    BuyInStore(pack);
    Tap(kMenuArrow);
    Watch(kSettleFrames);
}

void Visitor::BuyInStore(const std::string& pack) {
    WaitToSee(pack);
    Watch(kSettleFrames);
    Tap(pack);
    const auto status = std::dynamic_pointer_cast<morva::Label>(WaitToSee(kStoreStatus));
    if (!status) {
        throw std::runtime_error("the store's status is not a text");
    }
    const std::string paying = status->getString();
    WaitFor("the store's word on the purchase of the " + pack, [&] { return status->getString() != paying; });
    Tap(kCloseStoreButton);
}

std::string Visitor::WriteScreenshot() {
    const std::string screenshot = morva::FileUtils::getInstance()->getWritablePath() + "round.png";
    if (!Director::getInstance().captureScreen(screenshot)) {
        throw std::runtime_error("cannot write " + screenshot);
    }
    return screenshot;
}

void PlayOneRound(FrameLoop& loop) {
    Visitor visitor(loop);
    visitor.EnterGame(kFirstCard);
    Visitor::Fire([&] { visitor.Watch(kRoundFrames); });
    const std::string screenshot = visitor.WriteScreenshot();
    visitor.LeaveGame();
    loop.Step();  // draws the lobby
    std::printf("screenshot: %s\n", screenshot.c_str());
}

}  // namespace desktop
