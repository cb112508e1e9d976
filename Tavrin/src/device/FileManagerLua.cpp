/*
 * Registers the file manager with Lua under the Tavrin table, with an adapter that turns a Lua
 * function into the callback of a background read.
 */
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/FileManager.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

void GetFileDataToStringForLua(const FileManager& files, const std::string& path, const lua::Ref& function) {
    // The lambda holds its own copy of the reference, because the read ends after this call has
    // returned. A script value that is no function is passed over.
    files.GetFileDataToString(path, [function](const std::string& hex) { function.CallIfFunction(hex); });
}

}  // namespace

void FileManager::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetFileMgr", &FindComp<FileManager>)
        .Class<FileManager>("FileManager")
        .Constructor<>()
        .Method("LoadGameData", &FileManager::LoadGameData)
        .Method("SaveGameData", &FileManager::SaveGameData)
        .Method("AddSearchPath", &FileManager::AddSearchPath)
        .Method("IsFileExist", &FileManager::IsFileExist)
        .Method("IsDirectory", &FileManager::IsDirectory)
        .Method("SaveStringToImage", &FileManager::SaveStringToImage)
        .Method("GetFileDataToString", &GetFileDataToStringForLua);
}

}  // namespace Tavrin
