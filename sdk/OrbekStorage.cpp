#include "sdk/OrbekStorage.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/engine/LocalStorage.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UserDefault.h"
#include "platform/java/Java.h"
#include "sdk/Callback.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/Encodings.h"
#include "sdk/OrbekCypto.h"
#include "sdk/SdkSettings.h"
#include "sdk/ThreadUpdate.h"

namespace orbeksdk31 {
namespace {

// A write that waits for the flush.
struct StorageCommandData {
    enum class Type { Save = 0, Remove = 1 };

    Type type = Type::Save;
    OrbekStorage::TextSource value;
    bool isSaving = false;  // a newer command for the key clears this, and so is written too
};

using Commands = std::map<std::string, StorageCommandData>;

class StorageUpdate final : public ThreadUpdate {
public:
    ~StorageUpdate() override { release(); }
    void update(float seconds) override { OrbekStorage::update(seconds); }
};

struct Store {
    std::recursive_mutex flushMutex;  // one flush, start or release at a time; taken before `mutex`
    std::mutex mutex;                 // guards the fields up to the database, and is never held over a write
    bool m_bIsReleased = true;
    bool databaseOpened = false;
    std::optional<std::string> defaultkey;
    float m_fFrequencySeconds = -1;
    float m_deltaTime = 0;
    Commands m_mapStorage;
    Commands m_mapUserDefault;
    morva::LocalStorage database;
    StorageUpdate inst;  // last, so that its thread ends before the rest is destroyed
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string ValueKey() {
    const std::optional<std::string> key = CopyUnder(TheStore().mutex, TheStore().defaultkey);
    return key ? *key : morva::Settings::text(kDefaultStoreKeySetting);
}

std::string Decrypted(const std::string& cipher) {
    return OrbekCypto::xxteaDecode(cipher, ValueKey());
}

bool _storageSave(const std::string& key, const std::string& value) {
    return TheStore().database.setItem(key, OrbekCypto::xxteaEncode(value, ValueKey()));
}

bool _storageRemove(const std::string& key) {
    return TheStore().database.removeItem(key);
}

std::string _storageLoad(const std::string& key) {
    return Decrypted(TheStore().database.getItem(key).value_or(""));
}

bool _userDefaultSave(const std::string& key, const std::string& value) {
    return morva::UserDefault::getInstance()->setStringForKey(key, OrbekCypto::xxteaEncode(value, ValueKey()));
}

std::string _userDefaultLoad(const std::string& key) {
    return Decrypted(morva::UserDefault::getInstance()->getStringForKey(key));
}

// One of the two places where values end up, with the writes that wait for it.
struct Backing {
    Commands Store::*commands;
    bool (*save)(const std::string& key, const std::string& value);
    std::string (*load)(const std::string& key);
};

constexpr Backing kDatabase{&Store::m_mapStorage, _storageSave, _storageLoad};
constexpr Backing kUserDefaults{&Store::m_mapUserDefault, _userDefaultSave, _userDefaultLoad};

struct InjectedFault {
    std::mutex mutex;
    OrbekStorage::WriteFault fault;
};

InjectedFault& TheFault() {
    static InjectedFault injected;
    return injected;
}

int InjectedWriteFault(const std::string& key) {
    const OrbekStorage::WriteFault fault = CopyUnder(TheFault().mutex, TheFault().fault);
    return fault ? fault(key) : 0;
}

// Only the database is ever asked to remove. Whether it was written.
bool CarryOut(const Backing& backing, const std::string& key, const StorageCommandData& command) {
    if (const int error = InjectedWriteFault(key)) {
        morva::log("cannot write %s to the SDK's storage: %s", key.c_str(), std::strerror(error));
        return false;
    }
    return command.type == StorageCommandData::Type::Remove ? _storageRemove(key) : backing.save(key, command.value());
}

OrbekStorage::TextSource Fixed(const std::string& value) {
    return [text = std::string(UpToNul(value))] { return text; };
}

// Released, it is written at once, and a command that a release could not write is dropped for it. A synced one is
// written at once in any case, while no flush runs, so that none writes an older value for the key after it; should it
// fail, it waits for the next flush as every other change does.
bool Submit(const Backing& backing, const std::string& key, StorageCommandData command, Durability durability) {
    Store& store = TheStore();
    std::unique_lock flushLock(store.flushMutex, std::defer_lock);
    if (durability == Durability::Synced) {
        flushLock.lock();
    }
    std::unique_lock lock(store.mutex);
    Commands& commands = store.*backing.commands;
    const bool isReleased = store.m_bIsReleased;
    if (!isReleased && durability == Durability::Flushed) {
        commands[key] = std::move(command);
        return true;
    }
    commands.erase(key);
    lock.unlock();
    const bool written = CarryOut(backing, key, command);
    if (!written && !isReleased) {
        lock.lock();
        commands[key] = std::move(command);
    }
    return written;
}

std::string Load(const Backing& backing, const std::string& key) {
    Store& store = TheStore();
    std::unique_lock lock(store.mutex);
    const Commands& commands = store.*backing.commands;
    if (const auto waiting = commands.find(key); waiting != commands.end()) {
        const OrbekStorage::TextSource value = waiting->second.value;
        lock.unlock();
        return value();
    }
    lock.unlock();
    return backing.load(key);
}

// A command stays in the map while it is written, so that loads still find it, and after it, should the write fail, so
// that the next flush writes it again. Only a flush erases. Whether every command was written.
bool Flush(const Backing& backing) {
    Store& store = TheStore();
    std::unique_lock lock(store.mutex);
    Commands& commands = store.*backing.commands;
    bool wroteAll = true;
    for (auto entry = commands.begin(); entry != commands.end();) {
        entry->second.isSaving = true;
        const StorageCommandData command = entry->second;
        lock.unlock();
        const bool written = CarryOut(backing, entry->first, command);
        lock.lock();
        if (!entry->second.isSaving) {
            continue;  // a newer command came while it was written, and is written too
        }
        if (written) {
            entry = commands.erase(entry);
        } else {
            entry->second.isSaving = false;
            wroteAll = false;
            ++entry;
        }
    }
    return wroteAll;
}

bool FlushBoth() {
    const bool wroteDatabase = Flush(kDatabase);
    return Flush(kUserDefaults) && wroteDatabase;
}

// Released also when some could not be written: they wait for the next init(), and loads still find them.
bool ReleaseIfFlushed(bool wroteAll) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    const std::size_t waiting = store.m_mapStorage.size() + store.m_mapUserDefault.size();
    store.m_bIsReleased = waiting == 0 || !wroteAll;
    if (waiting > 0 && !wroteAll) {
        morva::log("cannot write %zu values of the SDK's storage as it is released; they wait for its next start",
                   waiting);
    }
    return store.m_bIsReleased;
}

bool CountTowardsFlush(float seconds) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    if (store.m_fFrequencySeconds <= 0) {
        return false;
    }
    const bool isDue = store.m_fFrequencySeconds <= store.m_deltaTime;
    store.m_deltaTime = (isDue ? 0 : store.m_deltaTime) + seconds;
    return isDue;
}

}  // namespace

void OrbekStorage::init(const std::string& key, const std::string& databaseName, float flushPeriodSeconds) {
    Store& store = TheStore();
    const std::lock_guard flushLock(store.flushMutex);
    if (!CopyUnder(store.mutex, store.m_bIsReleased)) {
        return;
    }
    const bool opened = store.database.open(DeviceInfoUtil::getAppPath() + "/" + databaseName);
    const std::lock_guard lock(store.mutex);
    store.databaseOpened = opened;
    store.defaultkey = key;
    store.m_fFrequencySeconds = flushPeriodSeconds;
    store.m_deltaTime = flushPeriodSeconds;
    store.m_bIsReleased = false;
    store.inst.startThread();
}

void OrbekStorage::release() {
    Store& store = TheStore();
    store.inst.release();
    const std::lock_guard flushLock(store.flushMutex);
    if (CopyUnder(store.mutex, store.m_bIsReleased)) {
        return;
    }
    // Another thread may save a key that the flush has passed already.
    while (!ReleaseIfFlushed(FlushBoth())) {
    }
    store.database.close();
    morva::UserDefault::destroyInstance();
}

bool OrbekStorage::hasDatabase() {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    return !store.m_bIsReleased && store.databaseOpened;
}

bool OrbekStorage::save(const std::string& key, const std::string& value, Durability durability) {
    return Submit(kDatabase, key, {StorageCommandData::Type::Save, Fixed(value)}, durability);
}

bool OrbekStorage::remove(const std::string& key, Durability durability) {
    return Submit(kDatabase, key, {StorageCommandData::Type::Remove, Fixed("")}, durability);
}

std::string OrbekStorage::load(const std::string& key) {
    return Load(kDatabase, key);
}

bool OrbekStorage::userDefaultSave(const std::string& key, const std::string& value) {
    return userDefaultSave(key, Fixed(value));
}

bool OrbekStorage::userDefaultSave(const std::string& key, TextSource value, Durability durability) {
    return Submit(kUserDefaults, key, {StorageCommandData::Type::Save, std::move(value)}, durability);
}

std::string OrbekStorage::userDefaultLoad(const std::string& key) {
    return Load(kUserDefaults, key);
}

bool OrbekStorage::saveToDisk() {
    const std::lock_guard flushLock(TheStore().flushMutex);
    return FlushBoth();
}

void OrbekStorage::update(float seconds) {
    if (CountTowardsFlush(seconds)) {
        saveToDisk();
    }
}

std::string OrbekStorage::jsontostring(const json::Value& document) {
    return OrbekCypto::json2string(document);
}

std::string OrbekStorage::generateOrderID(const std::string& prefix, std::int64_t number, const std::string& suffix) {
    constexpr std::uint32_t kSeedCount = 1000;
    static std::atomic<std::uint64_t> uuidSeed;
    const auto seed = static_cast<std::uint32_t>(++uuidSeed % kSeedCount);
    const auto salt = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) * kSeedCount + seed);
    return java::CallStatic<std::string>("com/halvo/orbek/PaymentUtil", "getOrderID", prefix, static_cast<int>(number),
                                         suffix, std::to_string(salt));
}

void OrbekStorage::setWriteFault(WriteFault fault) {
    const std::lock_guard lock(TheFault().mutex);
    TheFault().fault = std::move(fault);
}

}  // namespace orbeksdk31
