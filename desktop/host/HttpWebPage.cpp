/*
 * Loads pages for a web view and tells it whether they arrived. Loads and history moves both go
 * through Navigate, which asks the view first, stores one shared outcome, and settles it at once
 * for files and data or, through Fetch, when the HTTP response comes. History and position change
 * only on arrival, so a failed load leaves both as they were.
 */
#include "desktop/host/HttpWebPage.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/HttpClient.h"

namespace desktop {

using morva::WebLoad;

void HttpWebPage::load(WebLoad load) {
    Navigate(load, [this, load] {
        // Drops the entries ahead of the position: at position 0 of three, resize(1) keeps the
        // first and the new page becomes entry 1.
        m_history.resize(++m_position);
        m_history.push_back(load);
    });
}

bool HttpWebPage::canGo(int steps) const {
    return m_position + steps >= 0 && m_position + steps < std::ssize(m_history);
}

void HttpWebPage::go(int steps) {
    if (canGo(steps)) {
        const int position = m_position + steps;
        // A copy, because the history may change while the view is asked.
        const WebLoad load = m_history[position];
        // A load begun while the view was asked may have shortened the history, hence the clamp to
        // its last entry.
        Navigate(load, [this, position] { m_position = std::min(position, static_cast<int>(m_history.size()) - 1); });
    }
}

void HttpWebPage::evaluateJS(const std::string& script) {
    morva::log("cannot run a script of %zu bytes: the desktop's web view runs none", script.size());
}

void HttpWebPage::Navigate(const WebLoad& load, const std::function<void()>& updateHistory) {
    const auto keptDuringQuestion = m_view.shared_from_this();
    if (!m_view.shouldStartLoading(load.url)) {
        return;
    }
    // Replacing the pointer abandons the load before it; a refusal above returns earlier and
    // leaves that one pending.
    m_onOutcome = std::make_shared<Outcome>([this, url = load.url, updateHistory](bool hasArrived) {
        if (hasArrived) {
            updateHistory();
            m_view.didFinishLoading(url);
        } else {
            m_view.didFailLoading(url);
        }
    });
    switch (load.kind) {
        case WebLoad::Kind::Get:
        case WebLoad::Kind::Post:
            return Fetch(load);
        case WebLoad::Kind::File:
            return (*m_onOutcome)(morva::FileUtils::getInstance()->isFileExist(load.url));
        case WebLoad::Kind::Data:
            return (*m_onOutcome)(true);
    }
}

void HttpWebPage::Fetch(const WebLoad& load) {
    using Type = morva::HttpRequest::Type;
    const auto request = std::make_shared<morva::HttpRequest>();
    request->type = load.kind == WebLoad::Kind::Post ? Type::Post : Type::Get;
    request->url = load.url;
    request->body = load.body;
    if (load.bypassesCache) {
        request->headers.emplace_back("Cache-Control: no-cache");
    }
    // Held weakly, so a response that comes after stopLoading or a newer load is dropped.
    request->onResponse = [awaited = std::weak_ptr(m_onOutcome)](const morva::HttpResponse& response) {
        if (const auto onOutcome = awaited.lock()) {
            (*onOutcome)(response.succeeded);
        }
    };
    morva::HttpClient::getInstance()->send(request);
}

}  // namespace desktop
