/*
 * Keeps one link for the process and calls the registered observers whenever it is set.
 */
#include "Tavrin/bridge/AppLink.h"

AppLink* AppLink::getInstance() {
    static AppLink instance;
    return &instance;
}

void AppLink::destroyInstance() {
    *getInstance() = {};
}

void AppLink::setAppLinkUrl(std::string url) {
    Url = std::move(url);
    notifyApplinkObserver();
}

int AppLink::registerAppLinkObserver(Observer observer) {
    m_observers.emplace(++m_lastObserverId, std::move(observer));
    return m_lastObserverId;
}

void AppLink::notifyApplinkObserver() {
    // Walks a copy, since an observer may add or remove observers while it runs; the lookup by id
    // skips one removed earlier in the round.
    const std::map<int, Observer> observers = m_observers;
    for (const auto& [id, observer] : observers) {
        if (m_observers.contains(id)) {
            observer(getAppLinkUrl());
        }
    }
}
