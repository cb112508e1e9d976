#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Tavrin/core/CompFactory.h"
#include "Tavrin/core/FindComp.h"
#include "desktop/host/StandIns.h"
#include "tests/support/LuaTest.h"

namespace test {

// The framework among the desktop's stand-ins, with empty lobby scripts unless the test writes its own. A test arranges
// Java answers, routes, settings and resources, and then calls StartFramework.
class FrameworkTest : public LuaTest {
public:
    [[nodiscard]] desktop::StandIns& Outside() { return m_standIns; }
    [[nodiscard]] desktop::JavaStandIn& Java() { return *m_standIns.java; }
    [[nodiscard]] desktop::HttpServer& Http() { return m_standIns.http; }

    // Takes effect at once, also while the framework runs.
    void SetSetting(const std::string& tag, const std::string& value);
    // Makes a method of the activity that takes nothing, such as "GetAPPName" or "getVersion", answer this text.
    void AnswerText(const std::string& method, const std::string& text);

    // Initialises the core and loads the environment, without a frame.
    void InitializeFramework(std::shared_ptr<Tavrin::CompFactory> factory = std::make_shared<Tavrin::CompFactory>());
    // Also steps until the launch components are entered, the scripts have run and the identity request is over.
    void StartFramework(std::shared_ptr<Tavrin::CompFactory> factory = std::make_shared<Tavrin::CompFactory>());
    // Ends the core as the process's end does. It can be started again.
    static void StopFramework();

    // For per-scene components, without a scene change. These step until it is done.
    static void StartComponents(std::initializer_list<int> ids);
    static void StopComponents(std::initializer_list<int> ids);

    template <typename Component>
    [[nodiscard]] static Component& Comp() {
        return *Tavrin::GetComp<Component>();
    }

    // Steps until every queued request has had its outcome.
    static void DrainHttpQueue();
    // The analytics events with this code that the Java side has got, as their values.
    [[nodiscard]] std::vector<std::string> EventValues(const std::string& code);

protected:
    FrameworkTest();
    ~FrameworkTest() override;

private:
    desktop::StandIns m_standIns;
};

}  // namespace test
