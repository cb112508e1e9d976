/*
 * Drives the scene graph through the director, frame by frame, and checks what nodes, timers,
 * actions and listeners do and in which order. Most tests let callbacks append letters to one
 * shared trace and compare the whole string, so that a missing, doubled or misplaced call shows
 * up. Others compare positions and lengths worked out by hand. Scene changes, timers and actions
 * take effect only when a frame is stepped, so the steps between the calls are part of each test.
 */
#include "platform/engine/Layer.h"
#include "platform/engine/actions/Actions.h"
#include "tests/support/EnginePrinters.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

using test::IsNear;
using testing::ElementsAre;

class SceneGraphTest : public test::EngineTest {
protected:
    // The callbacks hold this, so such a scene must not enter or leave once the fixture is gone.
    std::shared_ptr<Scene> TracedScene(const std::string& name) {
        auto scene = Scene::create();
        scene->setOnEnterCallback([this, name] { m_trace += '+' + name; });
        scene->setOnExitCallback([this, name] { m_trace += '-' + name; });
        return scene;
    }

    std::shared_ptr<Node> AddNode() {
        auto node = Node::create();
        m_scene->addChild(node);
        return node;
    }

    // Resets the director while m_trace still exists: a traced scene that leaves during the reset
    // writes to it, and members are destroyed only after this body.
    ~SceneGraphTest() override { director().reset(); }

    std::string m_trace;
    std::shared_ptr<Scene> m_scene = RunEmptyScene();
};

TEST_F(SceneGraphTest, ScenesChangeAtTheNextFrameAndMayBeNested) {
    const auto lobby = TracedScene("lobby");
    director().replaceScene(lobby);
    // The replacement is only noted so far; the running scene changes with the next frame.
    EXPECT_EQ(director().getRunningScene(), m_scene);
    StepFrames();
    // A scene added as a child of the running one enters at once and leaves on removal, with no
    // frame between: "+game-game".
    lobby->addChild(TracedScene("game"), 0, "game");
    lobby->removeChildByName("game");
    director().pushScene(TracedScene("top"));
    StepFrames();
    // The lobby took the place of the first scene, so it is the root that is returned to and
    // enters a second time.
    director().popToRootScene();
    StepFrames();
    EXPECT_EQ(m_trace, "+lobby+game-game-lobby+top-top+lobby");
}

TEST_F(SceneGraphTest, TimeInTheBackgroundIsNotMadeUpFor) {
    std::vector<float> lengths;
    m_scene->schedule("frame", 0, [&](float seconds) { lengths.push_back(seconds); });
    const auto frameAfter = [](std::chrono::milliseconds time) {
        Clock::advance(time);
        director().runFrame();
    };
    frameAfter(std::chrono::milliseconds(0));
    frameAfter(std::chrono::milliseconds(250));
    director().stopAnimation();
    frameAfter(std::chrono::minutes(1));
    director().startAnimation();
    frameAfter(std::chrono::minutes(1));
    // Four calls give three lengths. The first frame gets the nominal length, the second the
    // measured 250 ms, and the call while stopped runs no timer. The first frame after the restart
    // is nominal again, although two minutes have passed.
    EXPECT_THAT(lengths, ElementsAre(kFrameSeconds, 0.25F, kFrameSeconds));
}

TEST_F(SceneGraphTest, ShowAllCentresTheDesignArea) {
    View view("wide");
    view.setFrameSize({3000, 1280});
    view.setDesignResolutionSize({1136, 640});
    // The scale is the smaller of 3000 / 1136 and 1280 / 640, so 2. The area is then 2272 wide,
    // which leaves (3000 - 2272) / 2 = 364 on each side. The y axis is turned over: the top of the
    // frame is 640 in the design.
    EXPECT_THAT(view.convertToDesign({364, 0}), IsNear(0, 640));
    EXPECT_THAT(view.convertToDesign({2636, 1280}), IsNear(1136, 0));
}

TEST_F(SceneGraphTest, ConvertsThroughAnchorScaleAndClockwiseRotation) {
    const auto parent = AddNode();
    parent->setPosition(100, 200);
    parent->setRotation(90);
    const auto child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint(kAnchorCenter);
    child->setPosition(50, 0);
    child->setScale(2);
    parent->addChild(child);
    // From the anchor (10, 5) the corner is (10, 5) away, scaled (20, 10), and with the position
    // (70, 10). A clockwise quarter turn makes (x, y) into (y, -x), so (10, -70), and the parent's
    // position gives (110, 130).
    EXPECT_THAT(child->convertToWorldSpace({20, 10}), IsNear(110, 130));
    // The way back: (100, 150) is (0, -50) from the parent, turned back (50, 0), which is the
    // child's position and so its anchor point (10, 5).
    EXPECT_THAT(child->convertToNodeSpace({100, 150}), IsNear(10, 5));

    const auto layer = Layer::create();
    layer->setScale(0.5F);
    // A layer scales about its centre, (568, 320) for 1136 by 640, so at half size its origin
    // moves halfway there.
    EXPECT_THAT(layer->convertToWorldSpace({}), IsNear(284, 160));
}

TEST_F(SceneGraphTest, RefusesANullChildAndACycle) {
    EXPECT_THROW(m_scene->addChild(nullptr), std::invalid_argument);
    // The new node is already a child of the scene, so taking the scene as its child would close a
    // ring.
    EXPECT_THROW(AddNode()->addChild(m_scene), std::invalid_argument);
}

TEST_F(SceneGraphTest, ANodeMayRemoveItselfFromAnyOfItsCallbacks) {
    using Leave = std::function<void()>;
    // Three ways into a callback: a timer, an action with a further step still to run, and a key
    // listener bound to the node.
    const std::function<void(Node&, Leave)> triggers[] = {
        [](Node& node, Leave leave) { node.schedule("leave", 0, [=](float) { leave(); }); },
        [](Node& node, Leave leave) {
            node.runAction(actions::sequence({actions::call(leave), actions::fadeOut(1)}));
        },
        [](Node& node, Leave leave) {
            director().getEventDispatcher().addKeyListener({.onPressed = [=](KeyCode) { leave(); }}, node);
        },
    };
    for (const auto& trigger : triggers) {
        // Only the scene owns the node, as the returned pointer is dropped here. The removal
        // therefore gives up the last owner outside the engine, and the node must still live until
        // its callback returns.
        Node& node = *AddNode();
        const std::weak_ptr<Node> watched = node.weak_from_this();
        // Removes the node again while it is already leaving, which must do no harm.
        node.setOnExitCallback([&node] { node.removeFromParent(); });
        trigger(node, [&] {
            node.removeFromParent();
            EXPECT_FALSE(watched.expired());
        });
        // The key sets off the third trigger, the frames the other two. A callback that did not
        // run would leave the node alive and fail the check below.
        PressKey(KeyCode::Back);
        StepFrames(2);
        EXPECT_TRUE(watched.expired());
    }
}

TEST_F(SceneGraphTest, TimersAndActionsWaitUntilTheNodeRunsUnpaused) {
    const auto node = Node::create();
    node->scheduleOnce("note", 0, [&](float) { m_trace += 't'; });
    node->runAction(actions::call([&] { m_trace += 'a'; }));
    StepFrames();
    m_scene->addChild(node);
    node->pause();
    StepFrames();
    EXPECT_EQ(m_trace, "");
    node->resume();
    StepFrames();
    // Nothing ran while the node was outside the scene or paused, and nothing was lost. Within a
    // frame the actions come before the timers.
    EXPECT_EQ(m_trace, "at");
}

TEST_F(SceneGraphTest, ASequenceCarriesLeftOverTimeAndEndsExactly) {
    const auto node = AddNode();
    node->setRotation(350);
    node->runAction(actions::sequence({actions::moveTo(0.75F, {30, 60}), actions::scaleTo(1, 3), actions::fadeOut(0.1F),
                                       actions::rotateTo(0, 10), actions::call([&] { m_trace += "done"; })}));
    StepFrames(1, 0.25F);
    // A third of the move: 0.25 of 0.75 seconds.
    EXPECT_THAT(node->getPosition(), IsNear(10, 20));
    StepFrames(1, 1);
    EXPECT_EQ(node->getPosition(), (Vec2{30, 60}));
    // Of this second, 0.5 finishes the move and the other 0.5 goes into the scaling, which is then
    // halfway from 1 to 3. The position is compared exactly, since a finished move must land on
    // its target.
    EXPECT_EQ(node->getScaleY(), 2);
    StepFrames(2, 1);
    EXPECT_EQ(node->getOpacity(), 0);
    // From 350 to 10 the short way is 20 degrees forward, so the angle ends at 370 and not at 10.
    EXPECT_EQ(node->getRotation(), 370);
    EXPECT_EQ(m_trace, "done");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0U);
}

TEST_F(SceneGraphTest, MovesAddUpAndRepeatsSurviveAGlobalPause) {
    const auto node = AddNode();
    node->runAction(actions::moveBy(2, {20, 0}));
    node->runAction(actions::repeatForever(actions::moveBy(0.4F, {0, 4})));
    node->runAction(actions::repeatForever(actions::call([&] { m_trace += '.'; })));
    StepFrames(1, 1);
    const auto paused = director().getActionManager().pauseAllRunningActions();
    StepFrames(1, 1);
    // Three actions run on the node, yet it is listed once.
    EXPECT_THAT(paused, ElementsAre(node));
    // One second is half of the first move, 10 across, and 1 / 0.4 = 2.5 rounds of the second, 4
    // up each.
    EXPECT_THAT(node->getPosition(), IsNear(10, 10));
    director().getActionManager().resumeTargets(paused);
    StepFrames(2, 1);
    EXPECT_THAT(node->getPosition(), IsNear(20, 30));
    // A repeated call takes no time of its own, so it runs once a frame instead of filling the
    // frame without end. The paused frame adds no dot.
    EXPECT_EQ(m_trace, "...");
}

TEST_F(SceneGraphTest, TouchesGoFromTheTopDownUntilSwallowed) {
    EventDispatcher& dispatcher = director().getEventDispatcher();
    const auto listener = [&](char name, TouchClaim claim) {
        return TouchListener{
            .onBegan =
                [=, this](const morva::Touch&) {
                    m_trace += name;
                    return claim;
                },
            .onEnded = [=, this](const morva::Touch&) { m_trace += static_cast<char>(std::toupper(name)); }};
    };
    const auto top = AddNode();
    const auto parent = AddNode();
    const auto behind = Node::create();
    const auto child = Node::create();
    top->setLocalZOrder(1);
    parent->addChild(child);
    parent->addChild(behind, -1);
    // Added in another order than the touch takes, so that the trace cannot come out right by the
    // order of adding.
    dispatcher.addTouchListener(listener('f', TouchClaim::Swallow), 5);
    const ListenerId swallower = dispatcher.addTouchListener(listener('e', TouchClaim::Swallow), *behind);
    dispatcher.addTouchListener(listener('d', TouchClaim::Ignore), *parent);
    dispatcher.addTouchListener(listener('b', TouchClaim::Share), *top);
    dispatcher.addTouchListener(listener('c', TouchClaim::Ignore), *child);
    dispatcher.addTouchListener(listener('a', TouchClaim::Ignore), -1);
    Tap(Vec2{});
    // The priority below zero comes first, then the nodes from the top down: the raised one, the
    // child, its parent, and the child placed behind the parent. Here e swallows the touch, so f
    // with priority 5 is not asked. Only b and e claimed the touch, so only they hear its end.
    EXPECT_EQ(std::exchange(m_trace, ""), "abcdeBE");

    dispatcher.removeListener(swallower);
    top->removeFromParent();
    Tap(Vec2{});
    // Without e the touch gets through to f, and taking the node out of the scene silences b,
    // though the test still holds the node.
    EXPECT_EQ(m_trace, "acdfF");
}

TEST_F(SceneGraphTest, ACustomListenerMayRemoveAllOfItsEvent) {
    EventDispatcher& dispatcher = director().getEventDispatcher();
    dispatcher.addCustomListener(
        Director::kEventBeforeUpdate, [&](const std::any&) { m_trace += 'x'; }, 2);
    dispatcher.addCustomListener(Director::kEventBeforeUpdate, [&](const std::any&) {
        // Takes away the listener that is running as well as the one with priority 2. The running
        // one must stay usable until it returns, as it still dispatches an event; the other must
        // be skipped in this same round.
        dispatcher.removeCustomListeners(Director::kEventBeforeUpdate);
        dispatcher.dispatchCustomEvent("nested", 'n');
    });
    dispatcher.addCustomListener("nested", [&](const std::any& data) { m_trace += std::any_cast<char>(data); });
    m_scene->schedule("frame", 0, [&](float) { m_trace += 'u'; });
    StepFrames(2);
    EXPECT_EQ(m_trace, "nuu");
}

}  // namespace
}  // namespace morva
