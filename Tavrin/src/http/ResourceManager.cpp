/*
 * Runs queued HTTP requests one at a time, driven by Process once a tick. Idle waits for an
 * element, InFlight sends the front one and watches it, and Finished removes it or leaves it for
 * another try. The front element must stay in place from ExecuteRequest until Finished, since the
 * response handler and the progress report both reach it as the front. New elements are added at
 * the back, and sorting happens only before a send.
 */
#include "Tavrin/http/ResourceManager.h"

#include <algorithm>
#include <utility>

#include "Kelmar/Exception.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

bool NamesHttp(const std::string& url) {
    return url.find("http:") != std::string::npos || url.find("https:") != std::string::npos;
}

// Posts either the raw body or a form: a=1 and b=2 become "a=1&b=2". Other request types get an
// empty body.
std::string BodyOf(const HttpReqElement& element) {
    if (element.m_type != HttpReqElement::Type::Post) {
        return {};
    }
    if (element.m_isRawBody) {
        return element.m_postBody;
    }
    std::string form;
    for (const auto& [key, value] : element.m_variables) {
        form.append(form.empty() ? "" : "&").append(key).append(1, '=').append(value);
    }
    // The form ends at its first null character. Without one, find gives npos and substr keeps the
    // whole.
    return form.substr(0, form.find('\0'));
}

int PercentReceived(const morva::HttpRequest& request) {
    constexpr double kWhole = 100;
    const double total = request.totalBytes;
    // An unknown total of 0 gives 0 and avoids the division. 50 of 200 bytes give 25.
    return total > 0 ? static_cast<int>(request.receivedBytes * kWhole / total) : 0;
}

// A Kelmar exception from the callback is logged here, so that it does not leave the response
// handler.
void ReportOutcome(const HttpReqElement& element, const morva::HttpResponse& response) {
    try {
        if (element.m_callback) {
            element.m_callback(response);
        }
    } catch (const Kelmar::Exception& error) {
        morva::log("cannot handle an HTTP response: %s", error.what());
    }
}

}  // namespace

bool ResourceManager::IsReadyToStart() {
    return AreStarted({CompId::TaskQueue});
}

void ResourceManager::OnStart() {
    m_imagePath = morva::FileUtils::getInstance()->getWritablePath() + "image/";
    FileManager().EnsureDirectory(m_imagePath);
}

void ResourceManager::LoadHttpRequest(HttpReqElement element) {
    // The tag is what StopLoadingByURL compares, so a tag set by the caller is overwritten.
    element.m_tag = element.m_url;
    m_requestQueue.push_back(std::move(element));
}

void ResourceManager::LoadHttpRequest(std::string url, HttpReqElement::Variables variables,
                                      std::vector<std::string> headers, HttpReqElement::Type type,
                                      HttpReqElement::Callback callback, HttpReqElement::ProgressCallback progress,
                                      int loadAmount, int priority, unsigned netBlockTimeout) {
    // A negative priority turns into a very large unsigned number and so sorts last.
    LoadHttpRequest({
        .m_url = std::move(url),
        .m_callback = std::move(callback),
        .m_loadAmount = loadAmount,
        .m_priority = static_cast<unsigned>(priority),
        .m_netBlockTimeout = netBlockTimeout,
        .m_type = type,
        .m_headers = std::move(headers),
        .m_variables = std::move(variables),
        .m_progressCB = std::move(progress),
    });
}

// Elements are marked, not removed, because the front one may be in flight. A waiting one is
// dropped when its turn comes; one in flight has its response ignored.
void ResourceManager::StopLoadingByURL(const std::string& url) {
    for (HttpReqElement& element : m_requestQueue) {
        element.m_isStop = element.m_isStop || element.m_tag == url;
    }
}

void ResourceManager::Process(float) {
    const RESOURCE_STATE state = m_state.Tick();
    const bool isEntryFrame = m_state.IsJustEntered();
    switch (state) {
        case RESOURCE_STATE::Idle:
            if (!IsEmpty()) {
                m_state.RequestState(RESOURCE_STATE::InFlight);
            }
            return;
        case RESOURCE_STATE::InFlight:
            return isEntryFrame ? ExecuteRequest() : WatchRequest();
        case RESOURCE_STATE::Finished:
            // The entry frame removes the element if no tries are left, and a later frame asks for
            // Idle. An element with tries left stays in the queue and is sorted again with the
            // others.
            if (!isEntryFrame) {
                m_state.RequestState(RESOURCE_STATE::Idle);
            } else if (m_requestQueue.front().m_loadAmount == 0) {
                m_requestQueue.pop_front();
            }
            return;
    }
}

void ResourceManager::ExecuteRequest() {
    // The smallest number goes first. The list sort is stable, so equal priorities keep their
    // order in the queue.
    m_requestQueue.sort([](const auto& left, const auto& right) { return left.m_priority < right.m_priority; });
    HttpReqElement& element = m_requestQueue.front();
    element.m_isFinish = element.m_isStop;
    // Counts the try that starts now: 3 leaves 2, while 0 and 1 both leave 0. A stopped element
    // has none left, so Finished removes it.
    element.m_loadAmount = element.m_isStop ? 0 : std::max(element.m_loadAmount, 1) - 1;
    // A stopped element or an address that does not name HTTP is done without being sent, and its
    // response callback is not called.
    m_isRequestDone = element.m_isStop || !NamesHttp(element.m_url);
    if (m_isRequestDone) {
        return;
    }
    const auto request = std::make_shared<morva::HttpRequest>();
    request->type = element.m_type;
    request->url = element.m_url;
    request->tag = element.m_tag;
    request->headers = element.m_headers;
    request->body = BodyOf(element);
    request->timeLimit = std::chrono::milliseconds(element.m_netBlockTimeout);
    request->isBulk = element.m_isBulk;
    // The weak owner lets a response that comes after the manager is gone pass without effect.
    request->onResponse = [owner = weak_from_this()](const morva::HttpResponse& response) {
        if (const auto queue = owner.lock()) {
            queue->OnHttpResponseHandler(response);
        }
    };
    element.m_request = request;
    morva::HttpClient::getInstance()->send(request);
}

void ResourceManager::WatchRequest() {
    if (const HttpReqElement& element = m_requestQueue.front(); element.m_progressCB && element.m_request) {
        // Progress comes before the check for the end, so it is also reported in the frame that
        // finds the request done.
        element.m_progressCB(element.m_request->url, PercentReceived(*element.m_request));
    }
    if (m_isRequestDone) {
        m_state.RequestState(RESOURCE_STATE::Finished);
    }
}

void ResourceManager::OnHttpResponseHandler(const morva::HttpResponse& response) {
    // Set before the early return, so that the queue moves on from a stopped element too.
    m_isRequestDone = true;
    HttpReqElement& element = m_requestQueue.front();
    // The exchange lets the first response through and turns back a second one for the same try.
    if (element.m_isStop || std::exchange(element.m_isFinish, true)) {
        return;
    }
    if (response.succeeded) {
        // Success cancels the remaining tries, so Finished removes the element.
        element.m_loadAmount = 0;
    } else {
        // Without the query, which may carry a login code.
        morva::log("cannot request %s: %s", element.m_url.substr(0, element.m_url.find('?')).c_str(),
                   response.error.c_str());
        --element.m_priority;  // from 0 it wraps, and the request goes last
    }
    // A failure with tries left stays silent; the callback hears of success or of the last
    // failure.
    if (element.m_loadAmount == 0) {
        ReportOutcome(element, response);
    }
}

void QueueHttpRequest(HttpReqElement element) {
    // Without a resource manager the request is dropped and its callback is not called.
    if (const auto queue = GetComp<ResourceManager>()) {
        queue->LoadHttpRequest(std::move(element));
    }
}

}  // namespace Tavrin
