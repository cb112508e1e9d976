/*
 * Gives Lua scripts the use of the download queue. A script fetches the ResourceManager through
 * GetRscMgr and calls its methods; the adapters here turn Lua tables and functions into C++
 * arguments and pass them on to the queue. Results come back later through small wrappers that
 * carry the script's own table or function with them.
 */
#include "Tavrin/core/FindComp.h"
#include "Tavrin/http/ResourceManager.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// Puts the member's name in front of a conversion error, so that a bad m_url is reported as
// "m_url: " and the reason, and the script's author sees which member to correct.
template <typename T>
T Required(const lua::Ref& table, const std::string& key) {
    try {
        return table[key].As<T>();
    } catch (const lua::Error& error) {
        throw lua::Error(key + ": " + error.what());
    }
}

// Empty when the member is no table.
template <typename T>
std::vector<T> ListOf(const lua::Ref& table, const std::string& key) {
    // Only a member that is no table counts as an empty list. A table that does not convert still
    // throws, through Required.
    return table[key].IsTable() ? Required<std::vector<T>>(table, key) : std::vector<T>();
}

// The element is filled completely before it is queued, so a member that throws leaves the queue
// untouched.
void LoadHttpRequestForLua(ResourceManager& queue, const lua::Ref& request) {
    using Type = HttpReqElement::Type;
    HttpReqElement element;
    // Any type that converts but is not Post is sent as Get.
    element.m_type = Required<Type>(request, "m_type") == Type::Post ? Type::Post : Type::Get;
    element.m_url = Required<std::string>(request, "m_url");
    element.m_loadAmount = Required<int>(request, "m_loadAmount");
    element.m_priority = Required<unsigned>(request, "m_priority");
    element.m_isRawBody = request["m_isRawBody"].As<bool>();
    element.m_postBody = Required<std::string>(request, "m_postBody");
    element.m_netBlockTimeout = Required<unsigned>(request, "m_netBlockTimeout");
    element.m_headers = ListOf<std::string>(request, "m_headers");
    for (const lua::Ref& field : ListOf<lua::Ref>(request, "m_variables")) {
        element.m_variables.emplace(Required<std::string>(field, "key"), Required<std::string>(field, "value"));
    }
    // Looked up when they fire, so that a script may set them after queueing.
    element.m_callback = [request](const morva::HttpResponse& response) {
        request["m_callback"].CallIfFunction(response.succeeded, response.request->url, response.body);
    };
    element.m_progressCB = [request](const std::string& url, int percent) {
        request["m_progressCB"].CallIfFunction(url, percent);
    };
    queue.LoadHttpRequest(std::move(element));
}

ResourceManager::DownloadCallback Calling(const lua::Ref& function) {
    return [function](bool succeeded, const std::string& path) { function.CallIfFunction(succeeded, path); };
}

void LoadImageForLua(ResourceManager& queue, const std::string& url, const std::string& folder,
                     const std::string& fileName, bool force, const lua::Ref& function) {
    queue.LoadImageFromURL(url, folder, fileName, force, Calling(function));
}

void LoadZipForLua(ResourceManager& queue, const std::string& url, const std::string& folder,
                   const std::string& fileName, const lua::Ref& function) {
    queue.LoadZipFromURL(url, folder, fileName, Calling(function));
}

}  // namespace

void ResourceManager::RegisterLua() {
    // The adapters take the queue as their first parameter, which lets scripts call them as
    // methods. StopLoadingByURL has nothing to convert and is bound directly.
    lua::Table("Tavrin")
        .Function("GetRscMgr", &FindComp<ResourceManager>)
        .Class<ResourceManager>("ResourceManager")
        .Method("LoadHttpRequest", &LoadHttpRequestForLua)
        .Method("LoadImageFromURL", &LoadImageForLua)
        .Method("StopLoadingByURL", &ResourceManager::StopLoadingByURL)
        .Method("LoadZipFromURL", &LoadZipForLua);
}

}  // namespace Tavrin
