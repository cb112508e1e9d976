#include "Tavrin/core/Processor.h"

#include "platform/engine/Director.h"

namespace Tavrin {
namespace {

constexpr char kTimerKey[] = "tick";
constexpr float kEveryFrame = 0;

}  // namespace

void Processor::AddProcessor(int id, std::shared_ptr<IProcess> worker) {
    const std::lock_guard lock(m_mutex);
    m_workers.Add(id, std::move(worker));
}

void Processor::RemoveProcessor(int id, const std::shared_ptr<IProcess>&) {
    const std::lock_guard lock(m_mutex);
    m_workers.Remove(id);
}

void Processor::AddSingletonProcessor(int id, IProcess* worker) {
    const std::lock_guard lock(m_mutex);
    m_singletons.Add(id, worker);
}

void Processor::RemoveSingletonProcessor(int id, IProcess*) {
    const std::lock_guard lock(m_mutex);
    m_singletons.Remove(id);
}

void Processor::AddProcessorModule(int id, lua::Ref table) {
    const std::lock_guard lock(m_mutex);
    m_tables.Add(id, std::move(table));
}

void Processor::RemoveProcessorModule(int id) {
    const std::lock_guard lock(m_mutex);
    m_tables.Remove(id);
}

void Processor::Start() {
    const std::lock_guard lock(m_mutex);
    if (!std::exchange(m_isStarted, true)) {
        morva::Director::getInstance().getScheduler().schedule(this, kTimerKey, kEveryFrame,
                                                               [this](float seconds) { OnTick(seconds); });
    }
}

void Processor::Stop() {
    const std::lock_guard lock(m_mutex);
    if (std::exchange(m_isStarted, false)) {
        morva::Director::getInstance().getScheduler().unschedule(this, kTimerKey);
    }
}

void Processor::Clear() {
    const std::lock_guard lock(m_mutex);
    Stop();
    m_workers.Clear();
    m_singletons.Clear();
    m_tables.Clear();
}

void Processor::OnTick(float seconds) {
    const std::lock_guard lock(m_mutex);
    const auto process = [seconds](const auto& worker) { worker->Process(seconds); };
    m_workers.Walk(process);
    m_singletons.Walk(process);
    m_tables.Walk([seconds](const lua::Ref& table) { table.CallMethod("Process", seconds); });
}

}  // namespace Tavrin
