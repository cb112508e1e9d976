#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "Kelmar/Concurrent/Mutex.h"
#include "Tavrin/core/Component.h"
#include "platform/lua/Ref.h"

namespace Tavrin {

// The framework's one per-frame tick: the workers in ascending id, then the singleton workers, then the Lua tables.
// Requests may come from any thread, and from the workers themselves. An addition takes effect at the next tick, a
// removal at once. The lock is held throughout a tick.
class Processor {
public:
    ~Processor() { Stop(); }

    // An id that is taken keeps its worker.
    void AddProcessor(int id, std::shared_ptr<IProcess> worker);
    void RemoveProcessor(int id, const std::shared_ptr<IProcess>& worker);
    // For workers that someone else owns.
    void AddSingletonProcessor(int id, IProcess* worker);
    void RemoveSingletonProcessor(int id, IProcess* worker);
    // For Lua tables with a method "Process".
    void AddProcessorModule(int id, lua::Ref table);
    void RemoveProcessorModule(int id);

    void Start();
    void Stop();
    void Clear();
    void OnTick(float seconds);

    static void RegisterLua();

private:
    // Workers of one kind, which can be added and removed while they are being walked.
    template <typename Worker>
    class Roster {
    public:
        void Add(int id, Worker worker) { m_added.try_emplace(id, std::move(worker)); }

        void Remove(int id) {
            m_added.erase(id);
            m_removed.insert(id);
        }

        void Clear() {
            m_added.clear();
            for (const auto& [id, worker] : m_active) {
                m_removed.insert(id);
            }
            if (!m_isWalking) {
                ApplyRequests();
            }
        }

        void Walk(const auto& visit) {
            ApplyRequests();
            m_isWalking = true;
            for (const auto& [id, worker] : m_active) {
                if (!m_removed.contains(id)) {
                    visit(worker);
                }
            }
            m_isWalking = false;
        }

    private:
        void ApplyRequests() {
            for (const int id : std::exchange(m_removed, {})) {
                m_active.erase(id);
            }
            m_active.merge(std::exchange(m_added, {}));
        }

        std::map<int, Worker> m_active;
        std::map<int, Worker> m_added;
        std::set<int> m_removed;
        bool m_isWalking = false;
    };

    Kelmar::Mutex m_mutex;
    Roster<std::shared_ptr<IProcess>> m_workers;
    Roster<IProcess*> m_singletons;
    Roster<lua::Ref> m_tables;
    bool m_isStarted = false;
};

}  // namespace Tavrin
