#include "Kelmar/Trace.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "Kelmar/Singleton.h"
#include "Kelmar/TraceListeners.h"

namespace Kelmar::Trace {
namespace {

constexpr std::chrono::seconds kLockPatience{10};

class TraceManager : public Singleton<TraceManager, Order::kTrace>, public DebuggerListener {
public:
    struct Holder {
        Listener* listener;
        Level minimum;
    };

    void Dispatch(Level level, const std::string& text) {
        // Against the system clock, because ThreadSanitizer does not see a mutex taken against the steady one.
        const std::unique_lock lock(mutex, std::chrono::system_clock::now() + kLockPatience);
        if (!lock) {
            std::printf("[FATAL ERROR] The tracer is locked for too long. Deadlock suspected. Discard message: %s\n",
                        text.c_str());
            return;
        }
        for (const Holder& holder : std::vector(holders)) {
            try {
                if (holder.minimum <= level) {
                    holder.listener->Write(level, text);
                }
            } catch (...) {
                ChangeListenerMinLevel(holder.listener, Level::Silent);
                std::puts("[FATAL ERROR] A trace listener failed when writing and disabled");
            }
        }
    }

    std::vector<Holder> holders{{this, Level::Silent}};
    Mutex mutex;
};

void WriteBlock(Level level, const std::string& headline, Details details) {
    // A static object's destructor may trace after the manager has ended.
    if (TraceManager* manager = TraceManager::Instance()) {
        const std::lock_guard lock(manager->mutex);
        manager->Dispatch(level, headline);
        for (const std::string& detail : details) {
            manager->Dispatch(Level::Info, detail);
        }
    }
}

}  // namespace

void AddListener(Listener* listener, Level minimum) {
    const std::lock_guard lock(GetMutex());
    TraceManager::Instance()->holders.push_back({listener, minimum});
}

void RemoveListener(Listener* listener) {
    const std::lock_guard lock(GetMutex());
    std::erase_if(TraceManager::Instance()->holders,
                  [listener](const auto& holder) { return holder.listener == listener; });
}

void ChangeListenerMinLevel(Listener* listener, Level minimum) {
    const std::lock_guard lock(GetMutex());
    for (auto& holder : TraceManager::Instance()->holders) {
        if (holder.listener == listener) {
            holder.minimum = minimum;
        }
    }
}

void Write(Level level, const std::string& text) {
    if (TraceManager* manager = TraceManager::Instance(); manager && level != Level::None) {
        manager->Dispatch(level, text);
    }
}

Mutex& GetMutex() {
    return TraceManager::Instance()->mutex;
}

void Detail::WriteFormatted(Level level, const char* writer, std::string_view format,
                            std::initializer_list<Kelmar::Detail::FormatArgument> arguments) {
    try {
        Write(level, Kelmar::Detail::Format(format, arguments));
    } catch (...) {
        std::printf("Trace::%s( ... ) throws\n", writer);
    }
}

void Fail(std::string_view function, std::string_view text, Details details) {
    WriteBlock(Level::Warning, text.empty() ? Sprintf("FAIL: %s", function) : Sprintf("FAIL: %s - %s", function, text),
               details);
}

void Warn(std::string_view function, std::string_view text, Details details) {
    WriteBlock(Level::Warning, Sprintf("WARNING: %s - %s", function, text), details);
}

void Inform(std::string_view function, std::string_view text, Details details) {
    WriteBlock(Level::Info, Sprintf("INFO: %s - %s", function, text), details);
}

}  // namespace Kelmar::Trace
