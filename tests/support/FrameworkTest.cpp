#include "tests/support/FrameworkTest.h"

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/http/ResourceManager.h"

namespace test {
namespace {

using Tavrin::Baal;

Tavrin::CompMgr& Components() {
    return *Baal::GetInstance()->GetCompMgr();
}

void EnterComponents() {
    Components().SetIsOnEnter(true);
    ASSERT_TRUE(
        FrameworkTest::StepWhileWaiting([] { return Components().IsAllStarted() && Components().IsAllEntered(); }));
}

}  // namespace

FrameworkTest::FrameworkTest() {
    WriteResource("TavrinLua/PreLoad.lua", "");
    WriteResource("TavrinLua/main.lua", "");
}

FrameworkTest::~FrameworkTest() {
    // The body runs before the members are destroyed, so the core ends while m_standIns still
    // exists.
    StopFramework();
}

void FrameworkTest::SetSetting(const std::string& tag, const std::string& value) {
    m_standIns.settings.Override(tag, value);
    m_standIns.settings.Give();
    // Before the environment component exists there is nothing to reload; InitializeFramework
    // loads it later.
    if (const auto environment = Tavrin::GetComp<Tavrin::Environment>()) {
        environment->ReloadSetting();
    }
}

void FrameworkTest::AnswerText(const std::string& method, const std::string& text) {
    // The signature is part of the key: no parameters, and a java.lang.String as the result.
    Java().Answer({Tavrin::kAppActivity, method, "()Ljava/lang/String;"}, text);
}

void FrameworkTest::InitializeFramework(std::shared_ptr<Tavrin::CompFactory> factory) {
    m_standIns.settings.Give();  // the test may have changed the edition
    Baal::GetInstance()->Initailize(std::move(factory));
    Comp<Tavrin::Environment>().ReloadEnvironment();
}

void FrameworkTest::StartFramework(std::shared_ptr<Tavrin::CompFactory> factory) {
    InitializeFramework(std::move(factory));
    EnterComponents();
    DrainHttpQueue();
}

void FrameworkTest::StopFramework() {
    Baal::GetInstance()->Finalize();
}

void FrameworkTest::StartComponents(std::initializer_list<int> ids) {
    for (const int id : ids) {
        Components().AddComp(id);
    }
    // Waits for the whole set of components, not just for these ids.
    EnterComponents();
}

void FrameworkTest::StopComponents(std::initializer_list<int> ids) {
    for (const int id : ids) {
        Components().RemoveComp(id);
    }
    ASSERT_TRUE(StepWhileWaiting([] { return Components().IsAllStopped(); }));
    StepFrames();  // the processor lets go of them
}

void FrameworkTest::DrainHttpQueue() {
    ASSERT_TRUE(StepWhileWaiting([] { return Comp<Tavrin::ResourceManager>().IsEmpty(); }));
}

std::vector<std::string> FrameworkTest::EventValues(const std::string& code) {
    std::vector<std::string> values;
    for (const auto& call : Java().CallsTo("SEND_CUSTOM_EVENT")) {
        // Repeated events stay in as repeated values, in the order of the calls.
        if (std::get<std::string>(call.arguments[0]) == code) {
            values.push_back(std::get<std::string>(call.arguments[1]));
        }
    }
    return values;
}

}  // namespace test
