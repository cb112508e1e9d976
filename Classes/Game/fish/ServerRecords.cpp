// Makes fish from the game server's records.

#include <algorithm>
#include <cmath>

#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/fish/Saturate.h"
#include "Classes/Game/fish/Spawn.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "platform/json/Json.h"

namespace GAME_VARIANT {
namespace {

// The server's types from `first` to `last` are the client's from `client` on.
struct TypeRange {
    int first;
    int last;
    enumFishType client;
};

// The ranges do not overlap, and a number in a gap has no client type. Within a range the offset
// is carried over, so server type 22 becomes the type after BombCrab; the client's enum values
// must stay consecutive there. Some client types are reached from two ranges, as BombCrab is from
// 21 and 34.
constexpr TypeRange kServerTypes[] = {
    {0, 18, enumFishType::Gurnard},       {19, 19, enumFishType::FalmeDragon}, {20, 20, enumFishType::KingCroc},
    {21, 23, enumFishType::BombCrab},     {24, 24, enumFishType::KingCrab},    {32, 32, enumFishType::TurtleDragon},
    {34, 34, enumFishType::BombCrab},     {35, 35, enumFishType::KingLantern}, {47, 48, enumFishType::Gurnard},
    {61, 66, enumFishType::KingTaco_0},   {77, 77, enumFishType::WheelCrab},   {78, 78, enumFishType::ThunderDragon},
    {400, 411, enumFishType::FirstMarch},
};

// Lives only for the length of one call: parameters refers to the caller's string. member is the
// place in the school of the fish that carries the subtype, and delay is in seconds.
struct Record {
    int serverId;
    enumFishType type;
    ActionVector position;
    float angle;
    int count;
    enumFishSubtype subtype;
    int member;
    int delay;
    const std::string& parameters;
};

// Makes `fish` the member `index` of the record.
bool Adopt(FishClass* fish, const Record& record, int index, bool carriesSubtype) {
    if (fish == nullptr) {
        return false;
    }
    // Members of a school get consecutive ids. The sum is made unsigned, so that an id near the
    // top of the range wraps around instead of overflowing a signed int.
    fish->SetServerID(static_cast<int>(static_cast<unsigned>(record.serverId) + static_cast<unsigned>(index)));
    fish->SetDelaySyncTime(record.delay);
    // SetSyncParam chooses what to read by the fish's type, so the fish has to be active already.
    fish->SetSyncParam(record.parameters);
    if (carriesSubtype) {
        fish->SetSubtype(record.subtype, true);
    }
    return true;
}

// For the kings that never catch up.
bool AdoptIdOnly(FishClass* fish, const Record& record) {
    if (fish != nullptr) {
        fish->SetServerID(record.serverId);
    }
    return fish != nullptr;
}

// When one member cannot be made, the result is false, but those made before it stay in play.
bool SpawnSchool(const Record& record, float intervalSeconds) {
    constexpr int kUsualSize = 6;
    constexpr float kFollowerStaySeconds = 5;

    // -1 stands for the usual six; 0 and other negative counts give one fish.
    const int size = record.count == -1 ? kUsualSize : std::max(record.count, 1);
    for (int i = 0; i < size; ++i) {
        FishClass* fish = spawn::Towards(record.type, record.position, record.angle);
        if (!Adopt(fish, record, i, record.member == i)) {
            return false;
        }
        // The leader swims at once. The others lie still until HasSetOff sees their prepareTime
        // pass: at an interval of 0.55 the fourth fish waits 1.65 seconds. Their stay grows by the
        // same wait, so that it does not run out early for the last ones.
        if (i > 0) {
            SetThrust(*fish, 0);
            fish->SetPrepareTime(static_cast<float>(i) * intervalSeconds);
            fish->SetStayTime(fish->prepareTime + kFollowerStaySeconds);
        }
    }
    return true;
}

// The quadrant of the angle's whole degrees names the seat.
int CrocTarget(float angle) {
    constexpr int kFullTurn = 360;
    constexpr int kQuarterTurn = kFullTurn / 4;

    // The remainder keeps the sign of the angle, so negative ones are lifted by a full turn: 95
    // gives seat 1, and -30 becomes 330 and gives seat 3. The result lies between 0 and 3. The
    // angle must be finite, which FishActiveNetwork checks beforehand.
    const int degrees = SaturateToInt(angle) % kFullTurn;
    return (degrees < 0 ? degrees + kFullTurn : degrees) / kQuarterTurn;
}

// Butterflies and lobsters come as schools; for the other types count is not used and one fish is
// made. What the angle means depends on the type: for the croc it names a seat, and for tentacles
// both angle and position are ignored.
bool SpawnRecord(const Record& record) {
    constexpr float kButterflyInterval = 0.55F;
    constexpr float kLobsterInterval = 1.65F;

    const enumFishType type = record.type;
    if (type == enumFishType::Butterfly || type == enumFishType::Lobster) {
        return SpawnSchool(record, type == enumFishType::Butterfly ? kButterflyInterval : kLobsterInterval);
    }
    if (type == enumFishType::KingCroc) {
        return AdoptIdOnly(spawn::Croc(record.position, CrocTarget(record.angle)), record);
    }
    if (spawn::IsTentacle(type)) {
        return AdoptIdOnly(spawn::Tentacle(type), record);
    }
    if (spawn::IsFlyingDragon(type)) {
        // Flying dragons start at the centre whatever position the record gives.
        return Adopt(spawn::At(type, geometry::kCentre, record.angle), record, 0, true);
    }
    const bool isCrab = CategoryOf(FishType[type].kind) == FishCategory::Tool;
    // Crabs head for the centre of the screen instead of along the record's angle, and they take
    // the subtype whichever member is named.
    const float heading = isCrab ? geometry::HeadingTowards(record.position, geometry::kCentre) : record.angle;
    return Adopt(spawn::Towards(type, record.position, heading), record, 0, isCrab || record.member == 0);
}

bool IsFinite(const Record& record) {
    // The length is not finite as soon as one of the coordinates is not, so one test covers both.
    const bool finite = std::isfinite(record.position.Length()) && std::isfinite(record.angle);
    if (!finite) {
        REPORT_FAULT("[Error]fish %d has no finite place or heading", record.serverId);
    }
    return finite;
}

// Elements that are no numbers count as 0.
void ReadList(const json::Value& parameters, const char* name, SyncList& list, float factor = 1) {
    const json::Value& array = json::Member(parameters, name);
    // A value that is not an array is reported and leaves the old list as it was.
    if (!array.IsArray()) {
        REPORT_FAULT("[Error]");
        return;
    }
    std::vector<float> values;
    for (const json::Value& element : json::Elements(array)) {
        values.push_back(json::FloatOr(element, 0) * factor);
    }
    list = SyncList(std::move(values));
}

void ReadKingCrab(FishClass& fish, const json::Value& parameters) {
    if (const json::Value& init = json::Member(parameters, "init"); init.IsNumber()) {
        // The sign does not matter: 1 and -1 both set the flag, 0.5 does not. SetCrabDirection
        // comes after it and is called only when the value was a number.
        fish.initFlag = std::abs(json::DoubleOr(init, 0)) >= 1;
        king::SetCrabDirection(fish);
    } else {
        REPORT_FAULT("[Error]");
    }
    // These two lists are optional. ReadList would report a missing one as a fault, hence the look
    // beforehand.
    if (json::Has(parameters, "turning")) {
        ReadList(parameters, "turning", fish.turningList);
    }
    if (json::Has(parameters, "speed")) {
        // The factor turns the seconds of the record into ticks.
        ReadList(parameters, "speed", fish.timingList, kFishTicksPerSecond);
    }
}

}  // namespace

int FishGetClientTypeFromSeverType(int serverType) {
    for (const TypeRange& range : kServerTypes) {
        if (serverType >= range.first && serverType <= range.last) {
            return static_cast<int>(range.client) + serverType - range.first;
        }
    }
    return static_cast<int>(enumFishType::Unknown);
}

// serverType holds the server's number in spite of its C++ type, and goes through the table before
// it is used as a fish type. The result is false when launching is off, the type is unknown, or
// not every fish could be made.
bool FishActiveNetwork(int serverId, enumFishType serverType, float x, float y, float angle, int count, int subtype,
                       int member, int delay, const std::string& json) {
    if (!FishCheckLaunch()) {
        return false;
    }
    // Only reported; the record is still used, and SpawnSchool puts its own lower bound on the
    // count.
    if (count < 1 || subtype < 0) {
        REPORT_FAULT("[Error]");
    }
    const enumFishType type{FishGetClientTypeFromSeverType(static_cast<int>(serverType))};
    if (type == enumFishType::Unknown) {
        return false;
    }
    // Type numbers from FirstMarch on start a whole march: server type 405 is march 5. The result
    // is true whatever the scene does with it.
    if (!IsSingleFishType(type)) {
        const int march = static_cast<int>(type) - static_cast<int>(enumFishType::FirstMarch);
        SceneFishMarchActvie(march, serverId, SaturatedProduct(delay, kFishTicksPerSecond), 0, 0);
        return true;
    }

    const Record record{serverId, type, {x, y}, angle, count, enumFishSubtype{subtype}, member, delay, json};
    // Asks for the slot in advance, to look at the first fish afterwards. This relies on spawn::At
    // being given the same slot when it calls FishUse in turn.
    const int first = FishUse();
    // The order counts: heading and position must be known to be finite before SpawnRecord
    // computes with them.
    const bool complete = SceneCheckFishCanActive(type) && IsFinite(record) && SpawnRecord(record);
    // A late record is awaited at the start of play. If it gave no fish that will catch up, nothing else reports it.
    const bool catchesUp = first != kNoFish && Fish[first].state != FishState::Free && Fish[first].delaySyncTime >= 0;
    // If a school breaks off after its first fish, that fish still catches up and reports itself,
    // so nothing is counted here.
    if (delay > 0 && !catchesUp) {
        FishDelaySyncSub();
    }
    return complete;
}

void FishClass::SetSyncParam(const std::string& text) {
    // Empty text and a bare pair of braces carry nothing, and the lists stay untouched, their
    // reading place included.
    if (text.size() <= std::string_view("{}").size()) {
        return;
    }
    // Text that does not parse is treated as an empty document.
    const json::Document parameters = json::Parse(text).value_or(json::Document());
    turningList.Rewind();
    timingList.Rewind();
    switch (type) {
        case enumFishType::FlatFish:
        case enumFishType::BombCrab:
        case enumFishType::LaserCrab:
        case enumFishType::DrillCrab:
            // For the flat fish these values decide the turns: Dart takes them one by one through
            // ChooseTurn.
            ReadList(parameters, "turning", turningList);
            break;
        case enumFishType::PufferFish:
        case enumFishType::GiantPufferFish:
            ReadList(parameters, "inflated", timingList);
            break;
        case enumFishType::KingCrab:
            ReadKingCrab(*this, parameters);
            break;
        default:
            break;
    }
}

}  // namespace GAME_VARIANT
