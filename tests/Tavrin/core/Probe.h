#pragma once

#include <map>
#include <string>

#include "Tavrin/core/CompFactory.h"
#include "tests/support/Journal.h"

namespace test {

// A component that writes what happens to it into a journal, as "start|50".
class Probe : public Tavrin::IComp,
              public Tavrin::ILuaBridge,
              public Tavrin::IProcess,
              public Tavrin::INetObserver,
              public Tavrin::IPlatFormNotify {
public:
    Probe(int id, Journal& journal) : m_id(id), m_journal(journal) {}

    bool IsReadyToStart() override { return isReady; }
    bool IsReadyToStop() override { return isReady; }
    void OnStart() override { m_journal.Add("start", m_id); }
    void OnEntry() override { m_journal.Add("enter", m_id); }
    void OnStop() override { m_journal.Add("stop", m_id); }
    void OnChangeSceneStart(int from, int to) override { m_journal.Add("leaving", m_id, from, to); }
    void OnChangeSceneComplete(int scene) override { m_journal.Add("arrived", m_id, scene); }
    void RegisterLua() override { m_journal.Add("bind", m_id); }
    void Process(float) override { ++ticks; }
    void OnBaseConnected() override { m_journal.Add("connected", m_id); }
    void OnBaseDisconnected(int reason) override { m_journal.Add("disconnected", m_id, reason); }
    void OnBackClick() override { m_journal.Add("back", m_id); }
    void OnAppDidEnterBackgroud() override { m_journal.Add("background", m_id); }
    void OnAppWillEnterForeground() override { m_journal.Add("foreground", m_id); }

    bool isReady = true;
    int ticks = 0;

private:
    int m_id;
    Journal& m_journal;
};

// Makes probes for the ids that it is given, and the built-in components for the others.
class ProbeFactory final : public Tavrin::CompFactory {
public:
    ProbeFactory(std::map<int, Tavrin::CompKind> kinds, Journal& journal)
        : m_kinds(std::move(kinds)), m_journal(journal) {}

    Product CreateCompById(int id) override {
        return m_kinds.contains(id) ? Product{std::make_shared<Probe>(id, m_journal), m_kinds.at(id)} : Product();
    }

private:
    std::map<int, Tavrin::CompKind> m_kinds;
    Journal& m_journal;
};

}  // namespace test
