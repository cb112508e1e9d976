// The trace of the launch: events recorded before the client can say who it is, and uploaded once it can.
#include <set>
#include <utility>
#include <vector>

#include "Brel2/Types/JsonValue.h"
#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/http/ResourceManager.h"

namespace Tavrin {
namespace {

constexpr char kUploadUrlTag[] = "U2S_EVENT_URL_KYE";
constexpr char kUnknownVersion[] = "0";
constexpr char kNoError[] = "0";

struct TracedEvent {
    std::string id;
    std::string error;
    int step = 0;
    std::string time;
};

// Events wait here from setEventTrace until sendEventTrace takes them all.
std::vector<TracedEvent> g_pending;
// Ids are never removed, not even after an upload, so each id is recorded at most once while the
// process runs.
std::set<std::string> g_tracedIds;

// The members that every record of one upload shares.
Brel2::JsonValue DescribeClient(const DeviceUtility& device) {
    const CustomEvent context = device.GetEventContext();
    Brel2::JsonValue record;
    record.SetString("EventCorrelationID", context.userUuid);
    record.SetString("DeviceID", device.GetUUIDFromDevice());
    record.SetString("GameVersion", device.GetVersion());
    record.SetString("TavrinVersion", context.frameworkVersion);
    record.SetInt("UserClientType", context.clientType);
    record.SetUint("AccountID", context.accountId);
    record.SetInt("LoginMethod", context.loginType);
    record.SetInt("isNewMember", int{context.isNewPlayer});
    record.SetString("GameLocale", context.locale);
    record.SetString("AppsFlyerUID", context.attributionId);
    record.SetInt("FirstLoginSuccess", int{context.hasLoggedInBefore});
    return record;
}

}  // namespace

void GlobalFuncComp::setEventTrace(const std::string& eventId, const std::string& eventError) {
    // The insertion stands last on purpose: a call turned away by the earlier checks does not use
    // up its id, and a later call can still record it.
    if (eventId.empty() || Baal::GetInstance()->IsPackLocaleAssets() || !g_tracedIds.insert(eventId).second) {
        return;
    }
    // Step and time are taken now, not at the upload, so they describe the moment of the event. An
    // empty error is stored as "0".
    g_pending.push_back({eventId, eventError.empty() ? kNoError : eventError, AddEventSetp(), GetEventTime()});
}

void GlobalFuncComp::sendEventTrace() {
    const auto device = GetComp<DeviceUtility>();
    // Returning here loses nothing: the events stay in g_pending, and a later call tries again
    // once the device has an id and a version other than "0".
    if (g_pending.empty() || !device || device->GetUUIDFromDevice().empty() ||
        device->GetTavrinVersion() == kUnknownVersion) {
        return;
    }
    Brel2::JsonValue record = DescribeClient(*device);
    Brel2::JsonArray records;
    // The list is emptied before the request is queued, so the next call sends only events
    // recorded since. The client's members are set once above, and just these four are overwritten
    // for each event.
    for (const TracedEvent& event : std::exchange(g_pending, {})) {
        record.SetString("EventID", event.id);
        record.SetString("EventError", event.error);
        record.SetString("EventStep", std::to_string(event.step));
        record.SetString("TimeStamp", event.time);
        records.Append(record);
    }
    QueueHttpRequest({
        .m_url = GetSettingTag(kUploadUrlTag),
        .m_type = HttpReqElement::Type::Post,
        .m_headers = {"Content-Type: application/json; charset=utf-8"},
        .m_isRawBody = true,
        .m_postBody = records.ToString(),
    });
}

}  // namespace Tavrin
