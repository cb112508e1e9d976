#include "Tavrin/src/net/WebRequest.h"

#include <tinyxml2.h>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/http/ResourceManager.h"

namespace Tavrin {

std::string RefererHeader(std::string_view tag) {
    return "Referer:" + GetSettingTag(tag);
}

void SendWebRequest(HttpReqElement request) {
    if (request.m_url.starts_with("http:") || request.m_url.starts_with("https:")) {
        QueueHttpRequest(std::move(request));
    } else if (const auto tasks = GetComp<TaskQueue>()) {
        const morva::HttpResponse failure{.error = "cannot send the request: its web address is missing or malformed"};
        tasks->PushTask(std::bind_front(std::move(request.m_callback), failure));
    }
}

std::multimap<std::string, std::string> ReadXmlFields(const std::string& document) {
    std::multimap<std::string, std::string> fields;
    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS || !xml.RootElement()) {
        return fields;
    }
    for (const auto* child = xml.RootElement()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        fields.emplace(child->Name(), child->GetText() ? child->GetText() : "");
    }
    return fields;
}

}  // namespace Tavrin
