#include "Classes/Network/NetworkSystem_Fish.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "Classes/Game/fish.h"
#include "Classes/Game/scene.h"
#include "Classes/Network/ScriptEvents.h"
#include "Classes/Network/WireNumbers.h"
#include "platform/engine/Clock.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {
namespace {

// Members of a fish entry.
constexpr std::string_view kId = "1";
constexpr std::string_view kType = "2";
constexpr std::string_view kHorizontal = "3";
constexpr std::string_view kVertical = "4";
constexpr std::string_view kAngle = "5";
constexpr std::string_view kSubtype = "6";
constexpr std::string_view kCarrierIndex = "7";
constexpr std::string_view kSchoolSize = "8";
constexpr std::string_view kSpawnTime = "9";

// Members of a message.
constexpr std::string_view kEventCode = "2";
constexpr std::string_view kKind = "10";
constexpr std::string_view kGroup = "11";  // also the kind of a message that has one
constexpr std::string_view kScriptTime = "13";
constexpr std::string_view kParameters = "15";

// The server's clock reads as the local time of UTC+8.
constexpr int kServerZoneSeconds = 28800;
constexpr int kNoStartTime = -1;

// A group that comes this late is thinned, and one that comes later still is dropped.
constexpr int kLateSeconds = 6;
constexpr int kTooLateSeconds = 11;
constexpr std::size_t kLateGroupSize = 3;

// The server gives positions in percent of these spans, from this origin.
constexpr float kPercent = 100;
constexpr float kHorizontalSpan = 372;
constexpr float kVerticalSpan = 210;
constexpr float kOriginX = 480;
constexpr float kOriginY = 270;

// Whole seconds from a time on the server's clock to the device's now.
std::int64_t SecondsSince(std::optional<std::int64_t> timestamp) {
    const int start = timestamp ? Low32(std::int64_t{Low32(*timestamp)} - kServerZoneSeconds) : kNoStartTime;
    const auto elapsed = morva::Clock::wall().time_since_epoch() - std::chrono::seconds(start);
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

// Marches map above the single fish, so they are never waited for.
bool MustCatchUp(int serverType, int ageSeconds) {
    return ageSeconds >= 1 && FishGetClientTypeFromSeverType(serverType) < kFishTypeCount;
}

// Only an entry with a parameter object can be launched.
std::size_t LaunchableCount(const json::Value& data) {
    return std::min(json::Elements(json::Member(data, kGroup)).size(),
                    json::Elements(json::Member(data, kParameters)).size());
}

}  // namespace

NetworkSystem_Fish::NetworkSystem_Fish(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {
    init();
}

void NetworkSystem_Fish::init() {
    registCmd("f4", std::bind_front(&NetworkSystem_Fish::onInitFish, this));
    registCmd("f1", std::bind_front(&NetworkSystem_Fish::onCreateFish, this));
    registCmd("f6", std::bind_front(&NetworkSystem_Fish::onReceiveFishScriptEvent, this));
}

void NetworkSystem_Fish::onInitFish(const json::Document& message) {
    const json::Value& data = dataOf(message);
    const json::Value& timestamp = json::Member(data, "timestamp");
    m_initElapsedSeconds = SecondsSince(timestamp.IsInt64() ? std::optional(timestamp.GetInt64()) : std::nullopt);
    m_waitingInitFish = false;

    const std::int64_t scriptNow = json::IntOr(data, kScriptTime, 0);
    std::vector<CREATEFISHINFO> records;
    bool awaitsFish = false;
    for (std::size_t i = 0, count = LaunchableCount(data); i < count; ++i) {
        const json::Value& entry = json::Element(json::Member(data, kGroup), i);
        const int ageSeconds = Low32(scriptNow - json::IntOr(entry, kSpawnTime, 0));
        records.push_back(CreateParameterFish(entry, json::Element(json::Member(data, kParameters), i), ageSeconds));
        if (MustCatchUp(records.back().serverType, ageSeconds)) {
            FishDelaySyncAdd();
            awaitsFish = true;
        }
    }
    if (!awaitsFish) {
        FishDelaySyncSub();
        FishDelaySyncFinish();
    }
    // Only now, so that the game thread cannot count one fish off before the next is counted.
    queueFish(std::move(records));
}

void NetworkSystem_Fish::onCreateFish(const json::Document& message) {
    const json::Value& data = dataOf(message);
    // A single fish (kind "12") comes without parameters, and so cannot be launched.
    if (m_waitingInitFish || json::TextOr(data, kKind, "") != kGroup) {
        return;
    }
    const json::Value& timestamp = json::Member(data, "timestamp");
    const std::int64_t lag =
        SecondsSince(timestamp.IsInt() ? std::optional(timestamp.GetInt64()) : std::nullopt) - m_initElapsedSeconds;
    if (lag < kTooLateSeconds) {
        CreateFishGroup(data, lag >= kLateSeconds);
    }
}

void NetworkSystem_Fish::CreateFishGroup(const json::Value& data, bool late) {
    const std::size_t count = late ? std::min(LaunchableCount(data), kLateGroupSize) : LaunchableCount(data);
    std::vector<CREATEFISHINFO> records;
    for (std::size_t i = 0; i < count; ++i) {
        records.push_back(CreateParameterFish(json::Element(json::Member(data, kGroup), i),
                                              json::Element(json::Member(data, kParameters), i), 0));
    }
    queueFish(std::move(records));
}

NetworkSystem_Fish::CREATEFISHINFO NetworkSystem_Fish::CreateParameterFish(const json::Value& entry,
                                                                           const json::Value& parameter,
                                                                           int ageSeconds) {
    // Single precision and this order of operations put a fish on the same pixel at every seat.
    const auto horizontal = static_cast<float>(json::IntOr(entry, kHorizontal, 0));
    const auto vertical = static_cast<float>(json::IntOr(entry, kVertical, 0));
    return {
        .serverId = json::IntOr(entry, kId, 0),
        .serverType = json::IntOr(entry, kType, 0),
        .x = std::trunc(horizontal * kHorizontalSpan / kPercent + kOriginX),
        .y = std::trunc((1 - vertical / kPercent) * kVerticalSpan + kOriginY),
        .angle = json::IntOr(entry, kAngle, 0),
        .count = json::IntOr(entry, kSchoolSize, 0),
        .subtype = json::IntOr(entry, kSubtype, 0),
        .carrierIndex = json::IntOr(entry, kCarrierIndex, 0),
        .ageSeconds = ageSeconds,
        .syncParam = GetJsonString(parameter),
    };
}

void NetworkSystem_Fish::onReceiveFishScriptEvent(const json::Document& message) {
    const int code = json::IntOr(dataOf(message), kEventCode, 0);
    if (m_queueScriptEvents) {
        queueScriptEvent(code);
    } else if (const auto state = ClientStateOfEvent(code)) {
        m_queueScriptEvents = true;
        postToGameThread([this, code, state = *state] {
            if (SceneGetClientState() == enumClientState::Unknown) {
                SceneSetClinetState(state);
            } else {
                queueScriptEvent(code);
            }
        });
    }
}

void NetworkSystem_Fish::queueFish(std::vector<CREATEFISHINFO> records) {
    const std::scoped_lock lock(m_bufferMutex);
    // Drained only while the pool has room, so a table could otherwise grow it for as long as the pool is full.
    if (hasRoom(m_createFishQueue.size(), records.size(), "fish")) {
        std::ranges::move(records, std::back_inserter(m_createFishQueue));
    }
}

void NetworkSystem_Fish::queueScriptEvent(int code) {
    const std::scoped_lock lock(m_bufferMutex);
    if (hasRoom(m_scriptEventQueue.size(), 1, "script events")) {
        m_scriptEventQueue.push_back(code);
    }
}

void NetworkSystem_Fish::checkDataBuffer() {
    const std::scoped_lock lock(m_bufferMutex);
    for (; FishCheckLaunch() && !m_createFishQueue.empty(); m_createFishQueue.pop_front()) {
        launch(m_createFishQueue.front());
    }
    std::ranges::for_each(m_scriptEventQueue, ApplyScriptEvent);
    m_scriptEventQueue.clear();
}

void NetworkSystem_Fish::launch(const CREATEFISHINFO& record) {
    FishActiveNetwork(record.serverId, static_cast<enumFishType>(record.serverType), record.x, record.y,
                      static_cast<float>(-std::int64_t{record.angle}), record.count, record.subtype,
                      record.carrierIndex, record.ageSeconds, record.syncParam);
}

void NetworkSystem_Fish::sendInitFish() const {
    sendCmd("f4", json::ObjectBuilder());
}

void NetworkSystem_Fish::sendFishScriptTime() const {
    sendCmd("f5", json::ObjectBuilder());
}

void NetworkSystem_Fish::sendFishOut(int serverFishId) const {
    sendCmd("f0", json::ObjectBuilder().Add(kId, serverFishId));
}

}  // namespace GAME_VARIANT
