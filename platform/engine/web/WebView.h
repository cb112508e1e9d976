#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Node.h"
#include "platform/engine/web/WebPage.h"

namespace morva {

// The Java class of the activity that shows web games.
inline constexpr char kWebGameActivity[] = "org/morva2dx/cpp/WebGameActivity";

// An in-app browser, as a node over a WebPage. It is also the owner of a web game, which the Java side shows in an
// activity of its own. A callback may replace itself or drop the view.
class WebView final : public Node {
public:
    using Question = std::function<bool(const std::string& url)>;
    using Notice = std::function<void(const std::string& text)>;
    using CloseNotice = std::function<void(int code)>;

    // For the views that are made later. Without a factory, every load fails.
    static void setPageFactory(WebPage::Factory factory);

    [[nodiscard]] static std::shared_ptr<WebView> create() { return createNode<WebView>(); }
    ~WebView() override;
    bool init() override;

    // What the Java side knows this view by. Never reused.
    [[nodiscard]] int getViewTag() const { return m_viewTag; }

    // ---- The page ----

    void loadURL(std::string url, bool bypassesCache = false);
    void postURL(std::string url, std::string data);
    // Through the search paths.
    void loadFile(std::string file);
    void loadHTMLString(std::string html, std::string baseUrl);
    void loadData(std::string data, std::string mimeType, std::string encoding, std::string baseUrl);
    void stopLoading() { m_page->stopLoading(); }
    void reload() { m_page->reload(); }
    [[nodiscard]] bool canGoBack() const { return m_page->canGo(-1); }
    [[nodiscard]] bool canGoForward() const { return m_page->canGo(1); }
    void goBack() { m_page->go(-1); }
    void goForward() { m_page->go(1); }
    void evaluateJS(const std::string& script) { m_page->evaluateJS(script); }

    // An address of this scheme is not loaded: it is the page's message to the JavaScript callback.
    void setJavascriptInterfaceScheme(std::string scheme) { m_javascriptScheme = std::move(scheme); }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    [[nodiscard]] bool getScalesPageToFit() const { return m_scalesPageToFit; }

    // The question is asked before each load, which false stops. The notices are posted.
    void setOnShouldStartLoading(Question question) { m_onShouldStartLoading = std::move(question); }
    void setOnDidFinishLoading(Notice notice) { m_onDidFinishLoading = std::move(notice); }
    void setOnDidFailLoading(Notice notice) { m_onDidFailLoading = std::move(notice); }
    void setOnJSCallback(Notice notice) { m_onJSCallback = std::move(notice); }

    // For the page. The question can end the view and its page, unless the page keeps a share in the view meanwhile.
    [[nodiscard]] bool shouldStartLoading(const std::string& url);
    void didFinishLoading(std::string url) { post(&WebView::m_onDidFinishLoading, std::move(url)); }
    void didFailLoading(std::string url) { post(&WebView::m_onDidFailLoading, std::move(url)); }

    // ---- Web games ----

    void openWebGame(int id, const std::string& url, const std::string& extraInfo) const;
    static void closeWebGame();
    static void setInterfaceScheme(const std::string& scheme);
    void setOnSchemeCallback(Notice notice) { m_onScheme = std::move(notice); }
    void setWebGameCloseCallback(CloseNotice notice) { m_onWebGameClose = std::move(notice); }

    // The activity's reports, from any thread. The close is always posted. One for a view that is gone is dropped.
    static void notifyClientWebClose(int viewTag, int code);
    static void notifySchemeCallback(int viewTag, std::string text);

private:
    void post(Notice WebView::*notice, std::string text) const;

    template <typename Callback, typename Argument>
    static void deliver(int viewTag, Callback WebView::*callback, const Argument& argument);

    int m_viewTag = 0;
    std::string m_javascriptScheme;
    bool m_scalesPageToFit = false;
    Question m_onShouldStartLoading;
    Notice m_onDidFinishLoading;
    Notice m_onDidFailLoading;
    Notice m_onJSCallback;
    Notice m_onScheme;
    CloseNotice m_onWebGameClose;
    std::unique_ptr<WebPage> m_page;
};

}  // namespace morva
