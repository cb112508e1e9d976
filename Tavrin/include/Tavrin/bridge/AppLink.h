#pragma once

#include <functional>
#include <map>
#include <string>

// The deep link that opened the app, kept for the scripts, which may start long after it came. Main thread only.
class AppLink {
public:
    using Observer = std::function<void(const std::string& url)>;

    [[nodiscard]] static AppLink* getInstance();
    // Drops the observers. The link and the flag stay.
    static void destroyInstance();

    // Also notifies the observers.
    void setAppLinkUrl(std::string url);
    [[nodiscard]] std::string getAppLinkUrl() const { return Url; }
    void clearAppLinkUrl() { Url.clear(); }

    void setOpenByOneLink(bool isOpenByOneLink) { IsOpenByOneLink = isOpenByOneLink; }
    [[nodiscard]] bool isOpenByOneLink() const { return IsOpenByOneLink; }
    void resetOpenByOneLinkFlag() { IsOpenByOneLink = false; }

    // Answers an id from 1 up that is never reused. The observer hears only of later links.
    int registerAppLinkObserver(Observer observer);
    void removeAppLinkObserver(int id) { m_observers.erase(id); }
    void removeAllAppLinkObserver() { m_observers.clear(); }
    // In the order of registration. One that is removed meanwhile is skipped; one that is added waits for the next.
    void notifyApplinkObserver();

private:
    static inline std::string Url;
    static inline bool IsOpenByOneLink = false;

    int m_lastObserverId = 0;
    std::map<int, Observer> m_observers;
};
