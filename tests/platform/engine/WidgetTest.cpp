#include "platform/engine/Sprite.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/Timeline.h"
#include "platform/engine/ui/Widgets.h"
#include "tests/support/EnginePrinters.h"
#include "tests/support/EngineTest.h"

namespace morva::ui {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using enum TouchPhase;

constexpr Vec2 kOnButton{110, 620};
constexpr Vec2 kOnPanel{500, 300};

class WidgetTest : public EngineTest {
protected:
    WidgetTest() {
        WriteResource("ui/red.png", Image(40, 20, kRed));
        WriteResource("ui/green.png", Image(40, 20, kGreen));
        WriteResource("blue.png", Image(40, 20, kBlue));
        WriteResource("ui/Box.csb", R"({ "children": [
            { "type": "Panel", "name": "mask", "x": 10, "width": 1000, "height": 640, "touch": true, "children": [
                { "type": "Button", "name": "ok", "x": 100, "y": 620, "image": "red.png", "pressedImage": "green.png",
                  "disabledImage": "blue.png", "children": [ { "type": "Text", "name": "caption", "text": "." } ] },
                { "type": "LoadingBar", "name": "bar", "x": 290, "y": 620, "width": 200, "image": "red.png" },
                { "type": "TextField", "name": "account", "x": 300, "y": 100, "placeholder": "enter account" },
                { "type": "TextField", "name": "secret", "x": 300, "y": 50, "placeholder": "enter", "password": true },
                { "type": "Sprite", "name": "spinner", "image": "green.png" } ] } ],
            "animations": { "spin": { "duration": 2, "nodes": { "spinner": { "rotation": [[0, 0], [2, 360]] } } } } })");
        m_root = loadLayout("ui/Box.csb");
        RunEmptyScene()->addChild(m_root);
        m_panel = m_root->getChildByName<Panel>("mask");
        m_button = m_panel->getChildByName<Button>("ok");
        m_button->addTouchEventListener([this](Widget&, TouchPhase phase) { m_phases.push_back(phase); });
        m_panel->addTouchEventListener([this](Widget&, TouchPhase phase) { m_panelTouches += phase == Began; });
    }

    static Color4B ColorAt(int x) {
        StepFrames();
        return Screenshot().at(x, 20);
    }

    std::shared_ptr<Node> m_root;
    std::shared_ptr<Panel> m_panel;
    std::shared_ptr<Button> m_button;
    std::vector<TouchPhase> m_phases;
    int m_panelTouches = 0;
};

TEST_F(WidgetTest, AButtonReportsFourPhasesAndShowsItsState) {
    EXPECT_EQ(ColorAt(110), kRed);
    Touch(Began, kOnButton);
    EXPECT_EQ(ColorAt(110), kGreen);
    Touch(Moved, kOnPanel);
    EXPECT_EQ(ColorAt(110), kRed);
    Touch(Ended, kOnPanel);
    m_button->setBright(false);
    EXPECT_EQ(ColorAt(110), kBlue);
    Tap(kOnButton);
    EXPECT_THAT(m_phases, ElementsAre(Began, Moved, Cancelled, Began, Ended));
    EXPECT_EQ(m_panelTouches, 0);
}

TEST_F(WidgetTest, TouchesPassWhatIsHiddenDisabledOrSharing) {
    m_root->setVisible(false);
    Tap(kOnButton);
    m_root->setVisible(true);
    m_panel->setEnabled(false);
    Tap(kOnButton);
    m_panel->setEnabled(true);
    m_button->setTouchEnabled(false);
    Tap(kOnButton);
    EXPECT_THAT(m_phases, IsEmpty());
    EXPECT_EQ(m_panelTouches, 1);

    m_button->setTouchEnabled(true);
    m_button->setSwallowTouches(false);
    Tap(kOnButton);
    EXPECT_THAT(m_phases, ElementsAre(Began, Ended));
    EXPECT_EQ(m_panelTouches, 2);
}

TEST_F(WidgetTest, ACloneLooksAndActsTheSame) {
    const auto copy = m_button->clone();
    copy->setPosition(copy->getPosition() + Vec2{600, 0});
    m_panel->addChild(copy);
    m_button->removeFromParent();
    EXPECT_EQ(ColorAt(710), kRed);
    EXPECT_EQ(copy->getChildByName<Text>("caption")->getString(), ".");
    Tap(*copy);
    EXPECT_THAT(m_phases, ElementsAre(Began, Ended));
}

TEST_F(WidgetTest, ALoadingBarFillsFromTheLeft) {
    const auto bar = m_root->findDescendant<LoadingBar>("bar");
    bar->setPercent(130);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(25);
    EXPECT_EQ(ColorAt(249), kRed);
    EXPECT_EQ(ColorAt(250), kUndrawn);
}

TEST_F(WidgetTest, TypingGoesToTheFieldLastTouched) {
    const auto account = m_root->findDescendant<TextField>("account");
    const auto secret = m_root->findDescendant<TextField>("secret");
    const auto type = [](std::string_view text) { director().getEventDispatcher().dispatchText(text); };
    Tap(*account);
    PressKey(KeyCode::Backspace);
    type("an魚");
    PressKey(KeyCode::Backspace);
    Tap(*secret);
    type("pass");
    Tap(kOnPanel);
    type("lost");
    EXPECT_EQ(account->getString(), "an");
    EXPECT_EQ(secret->getString(), "pass");

    StepFrames();
    const Image before = Screenshot();
    secret->setString("魚魚魚魚");
    StepFrames();
    EXPECT_TRUE(std::ranges::equal(before.pixels(), Screenshot().pixels())) << "a password shows only its length";
}

TEST_F(WidgetTest, ATimelineLoopsOrHolds) {
    const auto spinner = m_root->findDescendant<Sprite>("spinner");
    const auto timeline = Timeline::load("ui/Box.csb");
    m_root->runAction(timeline);
    EXPECT_FALSE(timeline->play("absent", true));
    timeline->play("spin", true);
    StepFrames(1, 2.5F);
    EXPECT_EQ(spinner->getRotation(), 90);
    timeline->play("spin", false);
    StepFrames(1, 2.5F);
    EXPECT_EQ(spinner->getRotation(), 360);
}

TEST_F(WidgetTest, AFaultyLayoutGivesNothing) {
    EXPECT_EQ(loadLayout("absent.csb"), nullptr);
    EXPECT_EQ(Timeline::load("absent.csb"), nullptr);
    for (const char* content : {"", "[]", "{", R"({"children": [{"type": "Slider"}]})"}) {
        WriteResource("faulty.csb", content);
        EXPECT_EQ(loadLayout("faulty.csb"), nullptr) << content;
    }
}

}  // namespace
}  // namespace morva::ui
