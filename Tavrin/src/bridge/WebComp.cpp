#include "Tavrin/bridge/WebComp.h"

#include <utility>

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace Tavrin {
namespace {

using morva::WebView;

// A new view leaves a strip at the top of the screen to the lobby.
constexpr morva::Size kViewSize{1136, 580};
constexpr float kDropBelowCenter = 30;

}  // namespace

bool WebComp::CreateWebViewWithKey(const std::string& key) {
    if (m_views.contains(key)) {
        return false;
    }
    const morva::Director& director = morva::Director::getInstance();
    const morva::Vec2 center = director.getVisibleSize().center();
    const auto view = WebView::create();
    view->setContentSize(kViewSize);
    view->setPosition(center.x, center.y - kDropBelowCenter);
    view->setVisible(false);
    m_views.emplace(key, view);
    if (const auto& scene = director.getRunningScene()) {
        scene->addChild(view);
    }
    return true;
}

bool WebComp::RemoveWebViewWithKey(const std::string& key) {
    const auto entry = m_views.extract(key);
    if (!entry) {
        return false;
    }
    entry.mapped()->removeFromParent();
    if (m_current == entry.mapped()) {
        m_current.reset();
    }
    return true;
}

void WebComp::ResetWithKey(const std::string& key) {
    RemoveWebViewWithKey(key);
    CreateWebViewWithKey(key);
}

std::shared_ptr<WebView> WebComp::getWebView(const std::string& key) {
    const std::string meant = key.empty() && !m_views.contains(key) ? DEFAULT_WEB_KEY : key;
    CreateWebViewWithKey(meant);
    return m_views.at(meant);
}

std::shared_ptr<WebView> WebComp::Select(const std::string& key) {
    return m_current = getWebView(key);
}

void WebComp::LoadURLWithKey(const std::string& url, bool bypassesCache, const std::string& key) {
    Select(key)->loadURL(url, bypassesCache);
}

void WebComp::PostURLWithKey(const std::string& url, const std::string& data, const std::string& key) {
    Select(key)->postURL(url, data);
}

void WebComp::LoadFileWithKey(const std::string& file, const std::string& key) {
    Select(key)->loadFile(file);
}

void WebComp::EvaluateJSWithKey(const std::string& script, const std::string& key) {
    Select(key)->evaluateJS(script);
}

void WebComp::SetJavascriptInterfaceSchemeWithKey(const std::string& scheme, const std::string& key) {
    Select(key)->setJavascriptInterfaceScheme(scheme);
}

void WebComp::SetScalesPageToFitWithKey(bool scales, const std::string& key) {
    Select(key)->setScalesPageToFit(scales);
}

void WebComp::SetVisibleWithKey(bool isVisible, const std::string& key) {
    Select(key)->setVisible(isVisible);
}

bool WebComp::IsVisibleWithKey(const std::string& key) {
    return Select(key)->isVisible();
}

void WebComp::SetPositionWithKey(int x, int y, const std::string& key) {
    Select(key)->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void WebComp::SetSizeWithKey(int width, int height, const std::string& key) {
    Select(key)->setContentSize({static_cast<float>(width), static_cast<float>(height)});
}

void WebComp::SetOnShouldStartLoading(WebView::Question question, const std::string& key) {
    Select(key)->setOnShouldStartLoading(std::move(question));
}

void WebComp::SetOnDidFinishLoading(WebView::Notice notice, const std::string& key) {
    Select(key)->setOnDidFinishLoading(std::move(notice));
}

void WebComp::SetOnDidFailLoading(WebView::Notice notice, const std::string& key) {
    Select(key)->setOnDidFailLoading(std::move(notice));
}

void WebComp::SetOnJSCallback(WebView::Notice notice, const std::string& key) {
    Select(key)->setOnJSCallback(std::move(notice));
}

template <typename Operation, typename... Arguments>
void WebComp::OnCurrent(Operation operation, Arguments&&... arguments) {
    if (const auto view = m_current) {
        std::invoke(operation, *view, std::forward<Arguments>(arguments)...);
    }
}

void WebComp::LoadHTMLString(const std::string& html, const std::string& baseUrl) {
    OnCurrent(&WebView::loadHTMLString, html, baseUrl);
}

void WebComp::LoadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                       const std::string& baseUrl) {
    OnCurrent(&WebView::loadData, data, mimeType, encoding, baseUrl);
}

void WebComp::StopLoading() {
    OnCurrent(&WebView::stopLoading);
}

void WebComp::Reload() {
    OnCurrent(&WebView::reload);
}

void WebComp::GoBack() {
    OnCurrent(&WebView::goBack);
}

void WebComp::GoForward() {
    OnCurrent(&WebView::goForward);
}

void WebComp::OpenWebGame(int id, const std::string& url, const std::string& extraInfo, bool) {
    Select(DEFAULT_WEB_KEY)->openWebGame(id, url, extraInfo);
}

void WebComp::CloseWebGame() {
    Select(DEFAULT_WEB_KEY)->closeWebGame();
}

void WebComp::SetWebGameCloseCB(lua::Ref function) {
    Select(DEFAULT_WEB_KEY)->setWebGameCloseCallback(std::move(function));
}

void WebComp::SetInterfaceScheme(const std::string& scheme) {
    if (m_current) {
        WebView::setInterfaceScheme(scheme);
    }
}

void WebComp::SetOnSchemeCallback(lua::Ref function) {
    OnCurrent(&WebView::setOnSchemeCallback, std::move(function));
}

void WebComp::OnStop() {
    m_current.reset();
    for (const auto& [key, view] : std::exchange(m_views, {})) {
        view->removeFromParent();
    }
}

void WebComp::OnChangeSceneComplete(int) {
    for (const auto& [key, view] : m_views) {
        view->setVisible(false);
    }
}

}  // namespace Tavrin
