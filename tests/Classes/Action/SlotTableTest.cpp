/*
 * Checks how action slots are reserved, activated, freed and reused, driving them by handle and
 * reading back state, sprites and report texts. A handle leaves its pool as reserved, becomes
 * active once an action is set on it, and ends up free again. The tests expect exact handle
 * numbers, so they depend on a slot table that starts empty. TakeReports empties the list it
 * returns, so each expectation covers just the calls since the last one.
 */
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;

class SlotTable : public ActionTest {
protected:
    SlotTable() { m_art.Add("Dot").Base(7, 8).Picture(Square(4)); }
};

// The low pool holds handles 0 to 1023 and the high pool starts at 1024. Once the loop has taken
// the last low one, the next request gives -1. Calls made with it are reported and change nothing,
// so the first slot stays at the action's base of (7, 8).
TEST_F(SlotTable, AFullPoolAnswersAHandleThatEveryoneRefuses) {
    const int first = ktaction_iUse(ActionPool::Low);
    ktaction_iActive(first, Art(), "Dot", false, 0, EndType::Loop, 1);
    for (int handle = 1; handle < 1024; ++handle) {
        ASSERT_EQ(ktaction_iUse(ActionPool::Low), handle);
    }

    const int none = ktaction_iUse(ActionPool::Low);
    EXPECT_EQ(ktaction_iActiveXY(none, 1, 1, Art(), 0, false, 0, EndType::Loop, 1), 0);
    ktaction_vSetXY(none, 1, 1);
    EXPECT_THAT(TakeReports(), ElementsAre("ActionUse() Out of Handle (kind=0)", "action handle=-1 out of range",
                                           "action handle=-1 out of range"));
    EXPECT_THAT(Position(first), IsAt(7, 8));
    EXPECT_EQ(ktaction_iUse(ActionPool::High), 1024);
}

TEST_F(SlotTable, OnlyActiveSlotsAreFreed) {
    const int reserved = ktaction_iUse(ActionPool::Low);
    const int active = Start("Dot");
    EXPECT_TRUE(ActionCheckGroupInUsed(Art()));

    EXPECT_EQ(ktaction_iFree(reserved), kNoAction);
    // Freeing everything ends active slots only, so the reserved one must survive it.
    ktaction_iFreeAll();
    EXPECT_EQ(ActionGetState(reserved), ActionState::Reserved);
    EXPECT_FALSE(ActionCheckGroupInUsed(Art()));

    // This slot is already free, yet the report can still name its rom and action; slot 5 never
    // had either.
    ktaction_iFree(active);
    ktaction_iFree(5);
    EXPECT_THAT(TakeReports(), ElementsAre("Handle Error (h=1024)rom=rom/Test.rom action name=Dot",
                                           "Handle Error (h=5)rom= action name="));
}

TEST_F(SlotTable, AnInactiveSlotAnswersNothingAndIsReportedByTheOperationsName) {
    const int handle = ktaction_iUse(ActionPool::Low);

    ktaction_vChangeBasePicIndex(handle, 1);
    ktaction_vSetXY(handle, 1, 1);
    EXPECT_EQ(ktaction_pGetNoName(handle), "");
    EXPECT_EQ(ktaction_GetTotalStep(handle), 0);
    EXPECT_FALSE(ktaction_bHit(handle, Start("Dot")));
    EXPECT_EQ(ktaction_vBlockPos(handle, 0, 0).x, -1000);
    EXPECT_THAT(TakeReports(), ElementsAre("not actived, h: 0, rom: , name: ", "action handle: 0 status: 1", ""));

    // TakeReports leaves out the line with the place, so a report without a text of its own reads
    // as empty there. This sink shows the whole of it.
    std::string whole;
    UtilsSetReportSink([&](const std::string& report) { whole = report; });
    ktaction_vSetShow(handle, true);
    EXPECT_THAT(whole, MatchesRegex("<Properties.cpp> Line [0-9]+, ActionSetShow\\(\\)\n"));
}

TEST_F(SlotTable, ActivationWithWhatDoesNotExistChangesNothing) {
    const ActionGroupClass unloaded;
    const int handle = ktaction_iUse(ActionPool::Low);

    EXPECT_FALSE(ActionActiveXY(handle, 0, 0, Art(), "Ghost", false, 0, EndType::Loop, 1));
    EXPECT_FALSE(ActionActive(handle, Art(), 1, false, 0, EndType::Loop, 1));
    EXPECT_THAT(TakeReports(), ElementsAre("(rom/Test.rom) action name ' Ghost ' not found", ""));
    // Each is reported from the same place as the one before: a report that came before is only counted.
    EXPECT_FALSE(ActionActive(handle, &unloaded, 0, false, 0, EndType::Loop, 1));
    EXPECT_THAT(TakeReports(), ElementsAre(""));
    EXPECT_FALSE(ActionActive(handle, nullptr, 0, false, 0, EndType::Loop, 1));
    EXPECT_FALSE(ActionActive(handle + 1, Art(), 0, false, 0, EndType::Loop, 1));
    EXPECT_THAT(TakeReports(), ElementsAre("", "action handle not used"));
    EXPECT_EQ(ActionGetState(handle), ActionState::Reserved);
}

TEST_F(SlotTable, EqualPrioritiesStackInTheOrderOfTheirSetting) {
    const int first = Start("Dot");
    const int second = Start("Dot");
    const auto spriteOf = [](int handle) { return ActionGetccSprite(handle).get(); };
    Tick();
    EXPECT_THAT(VisibleSprites(), ElementsAre(spriteOf(first), spriteOf(second)));

    // Setting a priority puts the slot last among its equals, even without a tick in between.
    ktaction_vSetPriority(first, 0);
    EXPECT_THAT(VisibleSprites(), ElementsAre(spriteOf(second), spriteOf(first)));
}

TEST_F(SlotTable, AFreedSlotKeepsItsSpritesUntilTheyAreTakenBack) {
    const int handle = Start("Dot");
    ktaction_vSetShadow(handle, 1, 1, 100, 1);
    ktaction_vSetRotate(handle, 30);
    const auto sprite = ActionGetccSprite(handle);
    Tick();
    ktaction_iFree(handle);
    EXPECT_THAT(VisibleSprites(), IsEmpty());

    ASSERT_EQ(Start("Dot"), handle);
    Tick();
    EXPECT_THAT(VisibleSprites(), ElementsAre(sprite.get()));
    EXPECT_EQ(ktaction_fGetDegree(handle), 0);
    // The shadow sprite of the first use is still counted beside the picture, though the new
    // action shows only one sprite.
    EXPECT_EQ(ActionGetTotalSprite(), 2);

    ktaction_FreeGroupAction(Art());
    ActionResetActiveSprite();
    EXPECT_THAT(m_layer->getChildren(), IsEmpty());

    // With this set, freeing takes the sprites off the layer at once instead of keeping them for
    // the next use.
    ActionSetFreeSprite(true);
    ktaction_iFree(Start("Dot"));
    EXPECT_THAT(m_layer->getChildren(), IsEmpty());
}

TEST_F(SlotTable, AKeptSpriteFollowsTheActiveLayer) {
    ktaction_iFree(Start("Dot"));
    const auto other = morva::Layer::create();
    ActionSetActiveLayer(other);

    EXPECT_EQ(ActionGetccSprite(Start("Dot"))->getParent(), other.get());
}

}  // namespace
}  // namespace test
