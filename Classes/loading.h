// Brings asset groups and skeletons in and out of memory, a step per tick: behind the loading screen, while playing,
// and when leaving. The three share one job list.
//
// A module passes the address of its own group pointer, which must have static storage. The loader owns the group: it
// fills the pointer when it creates the group and empties it when it releases it.
#pragma once

#include <string>

#include "Classes/variant.h"

class ActionGroupClass;

namespace GAME_VARIANT {

// The text lasts until the next call.
const char* GetRomFilePath(const std::string& name, bool localised);

// ---- Loading screen ----

void LoadingInit();
void LoadingAdd(ActionGroupClass** target, const std::string& path);
void LoadingSpineAdd(const std::string& name, const std::string& skeleton, const std::string& atlas);
// True when everything is loaded.
bool LoadingProcess();
void LoadingFinish();
void LoadingTitleSetShow(bool show);
void LoadingInfoReset();

// ---- Release ----

// Takes the loading screen away if it is up, waits for a file read under way and drops the unfinished job.
void LoadingAbort();
void ReleasingRomAdd(ActionGroupClass** target, const std::string& path);
void ReleasingSpineAdd(const std::string& name, const std::string& skeleton, const std::string& atlas);
// True when everything is released, including what was loaded and never queued for release.
bool ReleasingProcess();

// ---- Loading while the game runs ----

void Loading_AsyncLoadAddRom(ActionGroupClass** target, const std::string& path);
void Loading_AsyncLoadAddSpine(const std::string& name, const std::string& skeleton, const std::string& atlas);
void Loading_AsyncLoadStart();
// True once per load; that call makes the loader idle again.
bool Loading_AsyncLoadCheckFinish();
void Loading_AsyncUnloadAddRom(ActionGroupClass** target, const std::string& path);
void Loading_AsyncUnloadAddSpine(const std::string& name, const std::string& skeleton, const std::string& atlas);
void Loading_AsyncUnloadStart();
void Loading_AsyncProcess();
[[nodiscard]] bool Loading_AsyncCheckIdle();

}  // namespace GAME_VARIANT
