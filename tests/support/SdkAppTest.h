#pragma once

#include <memory>
#include <string>

#include "platform/engine/Clock.h"
#include "sdk/OrbekCypto.h"
#include "sdk/OrbekSDK.h"
#include "tests/support/SdkTest.h"

namespace test {

// An app on the SDK: a facade with its client and backend log, which can be started anew over the same storage.
class SdkAppTest : public SdkTest {
protected:
    static constexpr char kKey[] = "sample-sdk-key";

    // Noon UTC on 2023-11-14, which the SDK reads as 1699992000000000.
    SdkAppTest() { morva::Clock::setWall(morva::Clock::WallTime(std::chrono::seconds(1'699'963'200))); }

    void WriteSetting(const std::string& name, const std::string& json) const {
        WriteResource("assets/" + name + ".cfg", orbeksdk31::OrbekCypto::xxteaEncode(json, kKey));
    }

    void StartApp(int maxCount = -1, float intervalSeconds = 1) {
        StopApp();
        m_sdk = std::make_unique<orbeksdk31::OrbekSDK>();
        m_client = m_sdk->createOrbekClientWeb(m_server.Url(), "", "test", 30, 30, false);
        m_log = m_sdk->createBackendLog(m_client, kKey, "app.db", true, intervalSeconds,
                                        orbeksdk31::BackendLogHandler::NET_ANY, "products", "items", maxCount, 0);
        m_log->setInitialInfo("channel", "shop", "1.2");
    }

    void StopApp() {
        m_log.reset();
        m_client.reset();
        m_sdk.reset();
    }

    // Delivers HTTP replies and lets the update threads tick until the condition holds.
    [[nodiscard]] static bool TickUntil(const std::function<bool()>& condition) {
        return WaitUntil(condition, [] { StepFrames(1, 1.0F); });
    }

    // Delivers HTTP replies while the clock stands still.
    [[nodiscard]] static bool DeliverUntil(const std::function<bool()>& condition) {
        return WaitUntil(condition, [] { StepFrames(1, 0.0F); });
    }

    std::unique_ptr<orbeksdk31::OrbekSDK> m_sdk;
    std::shared_ptr<orbeksdk31::OrbekClientWeb> m_client;
    std::shared_ptr<orbeksdk31::BackendLogHandler> m_log;
};

}  // namespace test
