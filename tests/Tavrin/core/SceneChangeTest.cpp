#include <gmock/gmock.h>

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CoreStrategy.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Binding.h"
#include "tests/Tavrin/core/Probe.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using State = CoreStrategy::STRATEGY_STATE;

// Every callback and global that the framework calls notes its name and arguments.
constexpr char kMainScript[] = R"(
    local function Noting(name, result)
        return function(...)
            local parts = {name}
            for _, value in ipairs({...}) do
                if value ~= callbacks then parts[#parts + 1] = value end
            end
            note(table.concat(parts, '|'))
            if failing then error(name) end
            return result
        end
    end
    callbacks = setmetatable({IsReadyToStop = function(_, id) return answers[id] or {true} end},
                             {__index = function(_, name) return Noting(name) end})
    answers = {}
    AfterPurgeData, StartPreLoadFile = Noting('AfterPurgeData'), Noting('StartPreLoadFile')
    getGameLayoutType = Noting('getGameLayoutType', 1)
    function IsPreloadComplete() return not preloading end
    core = Tavrin.GetCore()
    core:AddSceneModules(4, {50, 51}, {2, 1})
    core:AddSceneModules(5, {51, 52, 99}, {2, 3})
    Tavrin.GetModuleMgr():RegisterCallback(callbacks)
)";

class SceneChangeTest : public test::FrameworkTest {
protected:
    SceneChangeTest() {
        lua::Table().Function("note", [this](const std::string& line) { m_journal.Add(line); });
        WriteResource("TavrinLua/main.lua", kMainScript);
    }

    void Start() {
        StartFramework(std::make_shared<test::ProbeFactory>(
            std::map<int, CompKind>{{50, CompKind::Scene}, {51, CompKind::Scene}, {52, CompKind::Scene}}, m_journal));
    }

    static CoreStrategy& Core() { return *Baal::GetInstance()->GetCoreStrategy(); }

    // Runs the script, and answers what was noted until the change that it began is over.
    test::Journal::Lines Change(const std::string& script) {
        Run(script);
        StepFrames();
        EXPECT_TRUE(StepWhileWaiting([] { return Core().GetState() == State::Idle; }));
        return m_journal.Take(0);
    }

    test::Journal::Lines Frames(int count) {
        StepFrames(count);
        return m_journal.Take(0);
    }

    test::Journal m_journal;
};

TEST_F(SceneChangeTest, TwoChangesStopStartAndEnterInOrderAndKeepWhatTheScenesShare) {
    Start();
    EXPECT_THAT(Change("core:ChangeScene(4, 'A')"),
                ElementsAre("AfterPurgeData", "StartPreLoadFile", "start|50", "bind|50", "start|51", "bind|51",
                            "StartModule|1|A", "StartModule|2|A", "enter|50", "enter|51", "EnterModule|1|A",
                            "EnterModule|2|A"));
    const auto scene = std::dynamic_pointer_cast<BaseScene>(director().getRunningScene());
    ASSERT_TRUE(scene);

    EXPECT_THAT(Change("core:ChangeScene(5, 'B')"),
                ElementsAre("StopModule|1", "stop|50", "leaving|51|4|5", "leaving|51|4|5",
                            "NotifyOnChangeSceneStart|2|4|5", "NotifyOnChangeSceneStart|1|4|5", "getGameLayoutType|5",
                            "StartPreLoadFile", "start|52", "bind|52", "StartModule|3|B", "arrived|51|5",
                            "arrived|51|5", "NotifyOnChangeSceneComplete|2|5", "enter|52", "EnterModule|3|B"));
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(scene->GetSceneID(), 5);
    EXPECT_EQ(Show("core:GetCurrentSceneId(), core:GetPreviousSceneId()"), "5 4");
}

TEST_F(SceneChangeTest, OfTheChangesThatCallbacksAskForTheLastFollowsWithoutItsBundle) {
    Start();
    Run("function StartPreLoadFile() core:ChangeScene(6, 'lost') core:ChangeScene(5, 'lost') "
        "StartPreLoadFile = function() end end core:ChangeScene(4)");
    ASSERT_TRUE(StepUntil([&] { return m_journal.Has("EnterModule|3"); }));
    EXPECT_TRUE(m_journal.Has("EnterModule|1"));
    EXPECT_EQ(Show("core:GetCurrentSceneId(), core:GetPreviousSceneId()"), "5 4");
}

TEST_F(SceneChangeTest, ModulesAndThePreloadSetThePace) {
    Start();
    Change("core:AddSceneModules(6, {}, {2, 4, 6, 8}) core:ChangeScene(6)");
    Run("answers = {[2] = {false, true}, [6] = {false, false}} preloading = true core:ChangeScene(7)");
    EXPECT_THAT(Frames(30), ElementsAre("StopModule|4"));
    Run("answers = {}");
    EXPECT_THAT(Frames(30), testing::IsSupersetOf({"StopModule|2", "StopModule|6", "StopModule|8"}));
    EXPECT_EQ(Core().GetState(), State::Preload);
    Change("preloading = false");
}

TEST_F(SceneChangeTest, AnErrorInAnyCallbackReachesTheHookAndTheChangeGoesOn) {
    Start();
    Change("failing = true core:ChangeScene(4)");
    EXPECT_THAT(Change("core:ChangeScene(5)"), Contains("EnterModule|3"));
    const std::vector<std::string> errors = TakeLuaErrors();
    for (const char* name : {"AfterPurgeData", "StartPreLoadFile", "StartModule", "EnterModule", "StopModule",
                             "NotifyOnChangeSceneStart", "NotifyOnChangeSceneComplete", "getGameLayoutType"}) {
        EXPECT_THAT(errors, Contains(HasSubstr(name)));
    }

    Run("failing = false core:AddSceneModules(4, {'many'}, {})");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("number")));
    EXPECT_THAT(Change("core:ChangeScene(4)"), Contains("start|50"));
}

TEST_F(SceneChangeTest, AWrongAnswerIsReportedOnceAndTheChangeGoesOn) {
    struct WrongAnswer {
        const char* callback;
        const char* answer;  // Lua
        const char* error;
    };
    const WrongAnswer wrongAnswers[] = {
        {"IsReadyToStop", "'yes'", "IsReadyToStop answered a string; expected a table"},
        {"IsReadyToStop", "true", "IsReadyToStop answered a boolean; expected a table"},
        {"IsReadyToStop", "nil", "IsReadyToStop answered nil; expected a table"},
        {"IsReadyToStop", "{ready = true}", "IsReadyToStop[1] answered nil; expected a boolean"},
        {"IsReadyToStop", "{'no'}", "IsReadyToStop[1] answered a string; expected a boolean"},
        {"IsPreloadComplete", "'yes'", "IsPreloadComplete answered a string; expected a boolean"},
        {"IsPreloadComplete", "{}", "IsPreloadComplete answered a table; expected a boolean"},
        {"IsPreloadComplete", "nil", "IsPreloadComplete answered nil; expected a boolean"},
        {"getGameLayoutType", "'wide'", "getGameLayoutType answered a string; expected a number"},
        {"getGameLayoutType", "print", "getGameLayoutType answered a function; expected a number"},
    };
    Start();
    Change("core:ChangeScene(4)");
    for (const auto& [callback, answer, error] : wrongAnswers) {
        SCOPED_TRACE(std::string(callback) + " answering " + answer);
        Run(std::string("name = '") + callback + "' owner = rawget(callbacks, name) and callbacks or _G " +
            "right = owner[name] owner[name] = function() return " + answer + " end");
        // Both ways, so that the stop pass asks for module 1 and then for module 3, and the preload is asked twice.
        for (const int scene : {5, 4}) {
            Run("core:ChangeScene(" + std::to_string(scene) + ")");
            StepFrames();
            ASSERT_TRUE(StepUntil([] { return Core().GetState() == State::Idle; }));
        }
        EXPECT_THAT(m_journal.Take(0), testing::IsSupersetOf({"StopModule|1", "StopModule|3", "EnterModule|1"}));
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(error));
        Run("owner[name] = right");
    }
    EXPECT_EQ(Show("core:GetCurrentSceneId()"), "4");
}

TEST_F(SceneChangeTest, ASecondElementThatIsNoBooleanIsReportedOnceAndLetsTheStopPassGoOn) {
    Start();
    Change("core:AddSceneModules(6, {}, {2, 4}) core:ChangeScene(6)");
    Run("answers = {[2] = {false, 'yes'}} core:ChangeScene(7)");
    EXPECT_THAT(Frames(30), ElementsAre("StopModule|4"));
    EXPECT_THAT(TakeLuaErrors(), ElementsAre("IsReadyToStop[2] answered a string; expected a boolean"));
    EXPECT_THAT(Change("answers = {}"), Contains("StopModule|2"));
}

TEST_F(SceneChangeTest, NewsGoesToTheScriptsAndThenToTheEnteredComponents) {
    Start();
    Change("core:AddSceneModules(6, {50}, {}) core:ChangeScene(6)");
    Core().NotifyOnBaseConnected();
    Core().NotifyOnBaseDisconnected(7);
    Core().NotifyOnAppEnterBackground();
    Core().NotifyOnAppEnterForeground();
    PressKey(morva::KeyCode::Back);
    EXPECT_THAT(m_journal.Take(0), ElementsAre("NotifyOnBaseConnected", "connected|50", "NotifyOnBaseDisConnected|7",
                                               "disconnected|50|7", "NotifyOnAppEnterBackground", "background|50",
                                               "NotifyOnAppEnterForeground", "foreground|50"));
    ReleaseKey(morva::KeyCode::Back);
    EXPECT_THAT(m_journal.Take(0), ElementsAre("NotifyOnBackClick", "back|50"));

    const auto lobby = director().getRunningScene();
    director().replaceScene(morva::Scene::create());
    StepFrames();
    ReleaseKey(morva::KeyCode::Back);
    EXPECT_THAT(m_journal.Take(0), IsEmpty());
}

TEST_F(SceneChangeTest, WithoutACallbackTableScenesStillChange) {
    WriteResource("TavrinLua/main.lua",
                  "function AfterPurgeData() end StartPreLoadFile = AfterPurgeData "
                  "function IsPreloadComplete() return true end");
    Start();
    EXPECT_THAT(Change("Tavrin.GetCore():AddSceneModules(4, {50}, {1}) Tavrin.GetCore():ChangeScene(4)"),
                ElementsAre("start|50", "bind|50", "enter|50"));
    ReleaseKey(morva::KeyCode::Back);
    EXPECT_THAT(m_journal.Take(0), ElementsAre("back|50"));
}

TEST_F(SceneChangeTest, AChangeDropsPassingSearchPathsAndPicturesAndTheLobbyDropsEvenThoseInUse) {
    Start();
    auto& cache = morva::TextureCache::getInstance();
    const auto used = cache.addImage(morva::Image(1, 1), "used");
    cache.addImage(morva::Image(1, 1), "unused");
    Comp<FileManager>().AddSearchPath("passing/", true, false);
    Change("core:ChangeScene(4)");
    EXPECT_TRUE(cache.getTextureForKey("used"));
    EXPECT_FALSE(cache.getTextureForKey("unused"));
    EXPECT_THAT(morva::FileUtils::getInstance()->getSearchPaths(), Not(Contains(HasSubstr("passing"))));
    Change("core:ChangeScene(3)");
    EXPECT_FALSE(cache.getTextureForKey("used"));
}

TEST_F(SceneChangeTest, TheFirstLobbySceneShowsTheFinishedPatchViewUntilTheNextChange) {
    WriteResource("TavrinLua/ps.file", R"({"MARKETING_CHANNEL": "store"})");
    WriteResource("TavrinResource/TavrinPatchScene/PatchView.csb", R"({"children": [{"name": "UI_Root", "children": [
        {"type": "Text", "name": "txt_ver"}, {"type": "Text", "name": "txt_progress"}]}]})");
    Start();
    Change("core:ChangeScene(2)");
    const auto view = director().getRunningScene()->getChildByName("TEMP_PATCH_NAME");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getPosition(), director().getVisibleSize().center());
    EXPECT_EQ(view->getChildByName("UI_Root")->getContentSize(), director().getVisibleSize());
    EXPECT_EQ(view->findDescendant<morva::ui::Text>("txt_ver")->getString(), "v1.0.0");
    EXPECT_EQ(view->findDescendant<morva::ui::Text>("txt_progress")->getString(), "100.0%");
    Change("core:ChangeScene(3)");
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(SceneChangeTest, WithoutAPatchViewTheFirstLobbySceneOpensAsItIs) {
    Start();
    std::vector<std::string> roots = morva::FileUtils::getInstance()->getResourceRoots();
    std::erase(roots, SampleFolder());
    morva::FileUtils::getInstance()->setResourceRoots(roots);
    EXPECT_THAT(Change("core:AddSceneModules(2, {50}, {1}) core:ChangeScene(2)"), Contains("EnterModule|1"));
    EXPECT_EQ(director().getRunningScene()->getChildByName("TEMP_PATCH_NAME"), nullptr);
    EXPECT_EQ(Show("core:GetCurrentSceneId()"), "2");
}

}  // namespace
}  // namespace Tavrin
