/*
 * Drives the game menu, its help pages and its message boxes by tapping named widgets, then checks
 * what follows: widget positions, visible text, the state of the seat and the notices sent out.
 * Find and Press look below GameUILayer, while Shows and PressBoxButton search the whole scene,
 * where the message boxes appear. Time moves only through StepTicks, so a test has to step before
 * it looks at anything that a slide or a box brings about.
 */
#include "Classes/Game/GameUI.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/ui/Widgets.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using morva::ui::Widget;
using testing::Contains;
using testing::HasSubstr;

class GameUITest : public SeatTest {
public:
    // The widget must exist below GameUILayer, since the pointer is dereferenced at once.
    static Widget& Find(const char* name) { return *GameUILayer->findDescendant<Widget>(name); }
    static void Press(const char* name) { Tap(Find(name)); }

    // The same button slides the menu out and in, so a second call closes it. The 20 ticks let the
    // slide finish, because presses are ignored until then.
    static void OpenMenu() {
        Press("Sprite_1");
        StepTicks(20);
    }

    // Searches the node and, recursively, its children. An invisible node ends the search of its
    // branch, so text under a hidden parent does not count even if its own label is visible.
    static bool Shows(const morva::Node& node, std::string_view text) {
        const auto* label = dynamic_cast<const morva::ui::Text*>(&node);
        return node.isVisible() &&
               ((label != nullptr && label->getString().find(text) != std::string::npos) ||
                std::ranges::any_of(node.getChildren(), [&](const auto& child) { return Shows(*child, text); }));
    }

    static bool Shows(std::string_view text) { return Shows(*GameScene, text); }

    // Of the message box that is on screen.
    static void PressBoxButton(const char* name, const morva::Node& node = *GameScene) {
        // The loop walks a copy of the list, so a tap that adds or removes children cannot
        // invalidate the iteration.
        for (const auto& child : std::vector(node.getChildren())) {
            if (child->isVisible() && child->getName() == name) {
                Tap(*child);
            } else if (child->isVisible()) {
                PressBoxButton(name, *child);
            }
        }
    }
};

TEST_F(GameUITest, TheMenuSlidesOutAndBackAndIgnoresPressesMeanwhile) {
    const float home = Find("Sprite_1").getPosition().x;
    Press("Sprite_1");
    // The next press comes 5 ticks into the slide. If it counted, the menu would turn back instead
    // of resting 86 left of its home.
    StepTicks(5);
    OpenMenu();
    EXPECT_NEAR(Find("Sprite_1").getPosition().x, home - 86, 0.01);
    EXPECT_TRUE(Find("Image_1").isVisible());
    OpenMenu();
    EXPECT_NEAR(Find("Sprite_1").getPosition().x, home, 0.01);
    EXPECT_FALSE(Find("Image_1").isVisible());
    // A press on the menu must not reach the table as a shot, which would cost credit.
    EXPECT_EQ(Me().credit, kStartCredit);
}

TEST_F(GameUITest, TheHelpPagesWrapAndOpenWhereTheyWereClosed) {
    const char* first = variant::kFirstHelpPage == 1 ? "Bosses" : "Aim and fire";
    const char* last = variant::kFirstHelpPage == 1 ? "Rockets" : "Giants and kings";
    OpenMenu();
    Press("Button_2");
    EXPECT_TRUE(Shows(first));
    Press("Button_Left");
    EXPECT_TRUE(Shows(last));
    EXPECT_FALSE(Shows(first));
    Press("Button_Close");
    EXPECT_FALSE(Shows(last));
    // Reopening must show the last page again, and one step right from there wraps to the first.
    Press("Button_2");
    EXPECT_TRUE(Shows(last));
    Press("Button_Right");
    EXPECT_TRUE(Shows(first));
}

TEST_F(GameUITest, TheSoundButtonMutesAndTellsTheLobby) {
    AppGame::setMute(false);
    OpenMenu();
    Press("Button_3");
    EXPECT_EQ(morva::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0);
    EXPECT_EQ(
        Notices().back(),
        R"(GAME.SETTING/{"WHISPER_ENABLE":true,"AUDIO_EFFECT_ENABLE":false,"MUSICE_ENABLE":false,"LANGUAGE":"en"})");
    Press("Button_3");
    EXPECT_THAT(Notices().back(), HasSubstr(R"("AUDIO_EFFECT_ENABLE":true,"MUSICE_ENABLE":true)"));
}

TEST_F(GameUITest, TheGunAndAutoButtonsFollowTheSeat) {
    const auto sign = GameUILayer->findDescendant("Button_5_Eff");
    OpenMenu();
    Press("Button_4");
    EXPECT_EQ(Me().gun, enumPlayerGun::Lock);
    EXPECT_TRUE(sign->isVisible());
    Me().SetAutoFire(true);
    // The sign was already showing for the Lock gun, so auto fire must not start a second action
    // on it.
    EXPECT_EQ(sign->getNumberOfRunningActions(), 1);
    Press("Button_5");
    EXPECT_FALSE(Me().autoFire);
    EXPECT_FALSE(sign->isVisible());
    Press("Button_4");
    EXPECT_EQ(Me().gun, enumPlayerGun::Speed);
}

TEST_F(GameUITest, AnExchangeNeedsAnOfferAnIdleSeatAndAConfirmation) {
    OpenMenu();
    Press("Button_6");
    EXPECT_EQ(Notices().back(), "OPEN.PURCHASE");
    EXPECT_FALSE(Find("Button_7").isEnabled());

    GameUIMenuActiveGetCoins("Take 500 coins?");
    // A seat with locked fire is not idle, so the press brings up the message [1001] instead of
    // the offer.
    Me().LockFireFG(true);
    Press("Button_7");
    StepTicks();
    EXPECT_TRUE(Shows("[1001]"));
    PressBoxButton("btn_confirm");
    Me().LockFireFG(false);

    // Cancel comes first, so the count at the top of the second round proves that a cancelled
    // offer sends no request and can be asked for again.
    for (const char* answer : {"btn_cancel", "btn_confirm"}) {
        StepTicks();
        EXPECT_EQ(CountNotices("EXCHANGE.REQUEST"), 0);
        Press("Button_7");
        StepTicks();
        EXPECT_TRUE(Shows("Take 500 coins?"));
        PressBoxButton(answer);
    }
    EXPECT_EQ(CountNotices("EXCHANGE.REQUEST"), 1);
    EXPECT_FALSE(Find("Button_7").isEnabled());
}

TEST_F(GameUITest, TheHomeButtonLeavesOnlyWhileItIsEnabled) {
    OpenMenu();
    GameUIMenuSetButtonEnabled(MenuButton::Home, false);
    Press("Button_1");
    StepTicks(5);
    EXPECT_EQ(iGameStateGet(), AppGameState::Running);
    GameUIMenuSetButtonEnabled(MenuButton::Home, true);
    Press("Button_1");
    EXPECT_TRUE(StepTicksUntil([] { return GameLayer == nullptr; }));
}

TEST_F(GameUITest, TheGameIsPlayedWithoutALayoutThatDoesNotLoad) {
    WriteResource(std::string(variant::kResourceRoot) + "en/UI/PlayerMenu.csb", "{");
    // The seat is taken anew so that the broken layout is the one loaded.
    StartAtSeat(1);
    EXPECT_THAT(TakeFaults(), Contains(HasSubstr("PlayerMenu.csb")));
    Me().SetAutoFire(true);
    StepTicks();
    EXPECT_EQ(Me().credit, kStartCredit - 1);
}

}  // namespace
}  // namespace GAME_VARIANT
