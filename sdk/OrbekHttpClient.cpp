/*
 * Turns one call's arguments into an engine request, sets the shared client's time-outs just
 * before sending, and hands the request over.
 */
#include "sdk/OrbekHttpClient.h"

namespace orbeksdk31 {

void OrbekHttpClient::httpCall(const std::string& url, morva::HttpRequest::Type type, const std::string& body,
                               const std::string& tag, int connectTimeout, int readTimeout,
                               const std::vector<std::string>& headers,
                               std::function<void(const morva::HttpResponse&)> completion) {
    auto request = std::make_shared<morva::HttpRequest>();
    request->type = type;
    request->url = url;
    request->tag = tag;
    request->onResponse = std::move(completion);
    // The address "x/list" with the body "a=1" becomes "x/list?a=1", so the address must bring no
    // query of its own. Headers are left out here too.
    if (!body.empty() && type == morva::HttpRequest::Type::Get) {
        request->url += "?" + body;
    } else if (!body.empty()) {
        request->headers = headers;
        request->body = body;
    }
    morva::HttpClient* client = morva::HttpClient::getInstance();
    client->setTimeoutForConnect(std::chrono::seconds(connectTimeout));
    client->setTimeoutForRead(std::chrono::seconds(readTimeout));
    client->send(std::move(request));
}

}  // namespace orbeksdk31
