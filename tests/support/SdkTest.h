#pragma once

#include <filesystem>
#include <memory>

#include "desktop/java/SdkJava.h"
#include "desktop/servers/CommandServer.h"
#include "platform/engine/net/HttpClient.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/FacebookAgent.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/OrbekStorage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Journal.h"

namespace test {

// The engine with the SDK's Java side and command server, and a journal for what callbacks report.
class SdkTest : public EngineTest {
protected:
    static constexpr char kPlayer[] = "10001";

    SdkTest() {
        desktop::DefineSdk(*m_java, orbeksdk31::FacebookAgent::isLoginSuccessful);
        java::SetBackend(m_java);
        // The SDK keeps the first writable folder that the process had.
        std::filesystem::create_directories(orbeksdk31::DeviceInfoUtil::getAppPath());
    }

    ~SdkTest() override {
        orbeksdk31::OrbekStorage::release();
        std::filesystem::remove_all(orbeksdk31::DeviceInfoUtil::getAppPath());
        morva::HttpClient::destroyInstance();
        java::SetBackend(nullptr);
    }

    [[nodiscard]] std::shared_ptr<orbeksdk31::OrbekClientWeb> MakeClient(int readTimeout = 30) const {
        return std::make_shared<orbeksdk31::OrbekClientWeb>(m_server.Url(), "", "test", 30, readTimeout, false);
    }

    // Lets the client send commands as kPlayer without a login.
    void GiveCredentials(orbeksdk31::OrbekClient& client) const {
        client.setCredentials({kPlayer, m_server.TokenOf(kPlayer), desktop::CommandServer::kSigningKey});
    }

    // Writes a login's or bind's result into the journal.
    [[nodiscard]] auto NoteResult() {
        return [this](const std::string& result) { m_journal.Add(result); };
    }

    // Takes the journal's lines, meanwhile delivering HTTP replies and letting the update threads tick.
    [[nodiscard]] Journal::Lines Await(std::size_t count = 1) {
        return m_journal.Take(count, [] { StepFrames(1, 1.0F); });
    }

    Journal m_journal;
    const std::shared_ptr<desktop::JavaStandIn> m_java = std::make_shared<desktop::JavaStandIn>();
    desktop::CommandServer m_server;
};

}  // namespace test
