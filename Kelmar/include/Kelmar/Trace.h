// A levelled text channel. It is silent until a listener is added. Safe on any thread; tracing never throws.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Kelmar/Concurrent/Mutex.h"
#include "Kelmar/Sprintf.h"

namespace Kelmar::Trace {

enum class Level { None = 0, Verbose = 1, Info = 2, Warning = 3, Error = 4, Silent = 5 };

class Listener {
public:
    virtual ~Listener() = default;
    virtual void Write(Level level, const std::string& text) = 0;
};

// The listener must stay alive until it is removed. One that throws is silenced.
void AddListener(Listener* listener, Level minimum);
void RemoveListener(Listener* listener);
void ChangeListenerMinLevel(Listener* listener, Level minimum);

void Write(Level level, const std::string& text);
// Held to keep several lines together.
[[nodiscard]] Mutex& GetMutex();

namespace Detail {
void WriteFormatted(Level level, const char* writer, std::string_view format,
                    std::initializer_list<Kelmar::Detail::FormatArgument> arguments);
}  // namespace Detail

template <typename... Arguments>
void WriteVerbose(std::string_view format, const Arguments&... arguments) {
    Detail::WriteFormatted(Level::Verbose, "WriteVerbose", format, {Kelmar::Detail::FormatArgument(arguments)...});
}

template <typename... Arguments>
void WriteInfo(std::string_view format, const Arguments&... arguments) {
    Detail::WriteFormatted(Level::Info, "WriteInfo", format, {Kelmar::Detail::FormatArgument(arguments)...});
}

template <typename... Arguments>
void WriteWarning(std::string_view format, const Arguments&... arguments) {
    Detail::WriteFormatted(Level::Warning, "WriteWarning", format, {Kelmar::Detail::FormatArgument(arguments)...});
}

// One block: a headline with the function and the text, then a line for each detail, as in Sprintf("  size: %u", size).
using Details = std::initializer_list<std::string>;
void Fail(std::string_view function, std::string_view text = {}, Details details = {});
void Warn(std::string_view function, std::string_view text, Details details = {});
void Inform(std::string_view function, std::string_view text, Details details = {});

}  // namespace Kelmar::Trace
