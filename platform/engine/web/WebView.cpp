/*
 * Passes a view's requests to its WebPage, or to the Java activity for web games, and brings their
 * reports back to the view's callbacks. A view enters the registry under a fresh tag in init() and
 * leaves it in its destructor. Reports travel with the tag instead of a pointer, and deliver()
 * looks the view up only when they arrive on the main thread. The registry has no lock, so it must
 * be used on that thread alone.
 */
#include "platform/engine/web/WebView.h"

#include <map>

#include <boost/algorithm/string/predicate.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Scheduler.h"
#include "platform/java/Java.h"

namespace morva {
namespace {

struct Registry {
    WebPage::Factory pageFactory;
    std::map<int, WebView*> views;
    // Raised before use: the first view gets 1, and 0 marks a view whose init() has not run.
    int lastViewTag = 0;
};

Registry& getRegistry() {
    // Never destroyed: a view may be among the last things to end.
    static Registry* const registry = new Registry;
    return *registry;
}

// The page of a host that has no browser.
class AbsentPage final : public WebPage {
public:
    explicit AbsentPage(WebView& view) : m_view(view) {}

    void load(WebLoad load) override {
        log("cannot load a page: the host has no browser");
        // The notice is posted, so load() has returned before the callback hears of the failure.
        m_view.didFailLoading(std::move(load.url));
    }
    void stopLoading() override {}
    void reload() override {}
    [[nodiscard]] bool canGo(int) const override { return false; }
    void go(int) override {}
    void evaluateJS(const std::string&) override {}

private:
    WebView& m_view;
};

}  // namespace

void WebView::setPageFactory(WebPage::Factory factory) {
    getRegistry().pageFactory = std::move(factory);
}

WebView::~WebView() {
    // Runs before the members end, so a notice that arrives later no longer finds the view.
    getRegistry().views.erase(m_viewTag);
}

bool WebView::init() {
    Registry& registry = getRegistry();
    m_viewTag = ++registry.lastViewTag;
    registry.views[m_viewTag] = this;
    // While the factory runs, the view can already be found by its tag but m_page is still null: a
    // new page may post notices, but must not make the view load anything.
    m_page = registry.pageFactory ? registry.pageFactory(*this) : std::make_unique<AbsentPage>(*this);
    setAnchorPoint({0.5F, 0.5F});
    return true;
}

void WebView::loadURL(std::string url, bool bypassesCache) {
    m_page->load({.url = std::move(url), .bypassesCache = bypassesCache});
}

void WebView::postURL(std::string url, std::string data) {
    m_page->load({WebLoad::Kind::Post, std::move(url), std::move(data)});
}

void WebView::loadFile(std::string file) {
    m_page->load({WebLoad::Kind::File, std::move(file)});
}

void WebView::loadHTMLString(std::string html, std::string baseUrl) {
    loadData(std::move(html), "text/html", "UTF-8", std::move(baseUrl));
}

void WebView::loadData(std::string data, std::string mimeType, std::string encoding, std::string baseUrl) {
    // In the order of WebLoad's fields, whose url holds the base URL here.
    m_page->load({WebLoad::Kind::Data, std::move(baseUrl), std::move(data), std::move(mimeType), std::move(encoding)});
}

bool WebView::shouldStartLoading(const std::string& url) {
    // The colon ends the scheme, and case does not count: with "app" set, "APP:hi" is a message
    // but "apple:hi" is not. The callback gets the whole address, scheme included.
    if (!m_javascriptScheme.empty() && boost::istarts_with(url, m_javascriptScheme + ':')) {
        post(&WebView::m_onJSCallback, url);
        return false;
    }
    // A copy, because the question may replace itself or end the view while it runs.
    const Question question = m_onShouldStartLoading;
    return !question || question(url);
}

void WebView::openWebGame(int id, const std::string& url, const std::string& extraInfo) const {
    java::CallStatic(kWebGameActivity, "openWeb", m_viewTag, id, url, extraInfo);
}

void WebView::closeWebGame() {
    java::CallStatic(kWebGameActivity, "closeWeb");
}

void WebView::setInterfaceScheme(const std::string& scheme) {
    java::CallStatic(kWebGameActivity, "SetInterfaceScheme", scheme);
}

template <typename Callback, typename Argument>
void WebView::deliver(int viewTag, Callback WebView::*callback, const Argument& argument) {
    const auto& views = getRegistry().views;
    const auto found = views.find(viewTag);
    // Empty when the view is gone or has no such callback. The copy stays alive even if the call
    // drops the view.
    if (const Callback copy = found != views.end() ? found->second->*callback : Callback()) {
        copy(argument);
    }
}

void WebView::notifyClientWebClose(int viewTag, int code) {
    performOnMainThread([=] { deliver(viewTag, &WebView::m_onWebGameClose, code); });
}

void WebView::notifySchemeCallback(int viewTag, std::string text) {
    runOnMainThread([viewTag, text = std::move(text)] { deliver(viewTag, &WebView::m_onScheme, text); });
}

void WebView::post(Notice WebView::*notice, std::string text) const {
    performOnMainThread([viewTag = m_viewTag, notice, text = std::move(text)] { deliver(viewTag, notice, text); });
}

}  // namespace morva
