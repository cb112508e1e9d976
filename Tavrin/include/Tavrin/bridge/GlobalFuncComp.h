#pragma once

#include <atomic>
#include <string>

#include "Tavrin/core/Component.h"
#include "Tavrin/device/Uuid.h"

namespace Tavrin {

// Gives the scripts their global functions and the bridges' tables. Its static side numbers the analytics events and
// keeps the trace of the launch, and needs no component.
class GlobalFuncComp final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::GlobalFuncComp;

    // Saves a Base64 picture without its alpha in the writable folder, in the format that the name's extension says.
    // Answers the path, or an empty text after any failure.
    static std::string SaveToPng(const std::string& base64Data, const std::string& fileName);

    // These three are safe on any thread. The first step is 1.
    static int AddEventSetp() { return ++eventTaceStep; }
    [[nodiscard]] static int GetEvnetSetp() { return eventTaceStep; }
    [[nodiscard]] static std::string getRadomUUID() { return MakeRandomUuid(); }

    // Records an event, once per id and process, and only in a launch with the pre-patch scene.
    static void setEventTrace(const std::string& eventId, const std::string& eventError);
    // Uploads what is recorded, or keeps it for a later call while the device id or the framework version is unknown.
    static void sendEventTrace();

    int AddEventSetpForLua() { return AddEventSetp(); }

    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;

private:
    static inline std::atomic<int> eventTaceStep = 0;
};

}  // namespace Tavrin
