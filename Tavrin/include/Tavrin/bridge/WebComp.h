#pragma once

#include <map>
#include <memory>
#include <string>

#include "Tavrin/core/Component.h"
#include "platform/engine/web/WebView.h"
#include "platform/lua/Ref.h"

namespace Tavrin {

inline constexpr char DEFAULT_WEB_KEY[] = "DEFAULT_WEB_KEY";

// The lobby's in-app web views, each under a key, and its web games, which belong to the default view.
// Main thread only.
class WebComp final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::WebComp;

    // A new view is hidden, and lies on the running scene. False when the key has one already.
    bool CreateWebViewWithKey(const std::string& key);
    // False when the key has none.
    bool RemoveWebViewWithKey(const std::string& key);
    void ResetWithKey(const std::string& key);
    // Creates the view when it is absent. An empty key without a view of its own stands for the default key.
    [[nodiscard]] std::shared_ptr<morva::WebView> getWebView(const std::string& key);

    // ---- These create the key's view when it is absent, and make it the current one ----

    void LoadURLWithKey(const std::string& url, bool bypassesCache, const std::string& key);
    void PostURLWithKey(const std::string& url, const std::string& data, const std::string& key);
    void LoadFileWithKey(const std::string& file, const std::string& key);
    void EvaluateJSWithKey(const std::string& script, const std::string& key);
    void SetJavascriptInterfaceSchemeWithKey(const std::string& scheme, const std::string& key);
    void SetScalesPageToFitWithKey(bool scales, const std::string& key);
    void SetVisibleWithKey(bool isVisible, const std::string& key);
    [[nodiscard]] bool IsVisibleWithKey(const std::string& key);
    void SetPositionWithKey(int x, int y, const std::string& key);
    void SetSizeWithKey(int width, int height, const std::string& key);

    void SetOnShouldStartLoading(morva::WebView::Question question, const std::string& key);
    void SetOnDidFinishLoading(morva::WebView::Notice notice, const std::string& key);
    void SetOnDidFailLoading(morva::WebView::Notice notice, const std::string& key);
    void SetOnJSCallback(morva::WebView::Notice notice, const std::string& key);

    void SetOnShouldStartLoadingForLuaWithKey(const lua::Ref& function, const std::string& key);
    void SetOnDidFinishLoadingForLuaWithKey(lua::Ref function, const std::string& key);
    void SetOnDidFailLoadingForLuaWithKey(lua::Ref function, const std::string& key);
    // Nil removes the callback.
    void SetOnJSCallbackForLuaWithKey(const lua::Ref& function, const std::string& key);

    // ---- All of the above for the default view ----

    bool CreateWebView() { return CreateWebViewWithKey(DEFAULT_WEB_KEY); }
    bool RemoveWebView() { return RemoveWebViewWithKey(DEFAULT_WEB_KEY); }
    void Reset() { ResetWithKey(DEFAULT_WEB_KEY); }
    void LoadURL(const std::string& url, bool bypassesCache) { LoadURLWithKey(url, bypassesCache, DEFAULT_WEB_KEY); }
    void PostURL(const std::string& url, const std::string& data) { PostURLWithKey(url, data, DEFAULT_WEB_KEY); }
    void LoadFile(const std::string& file) { LoadFileWithKey(file, DEFAULT_WEB_KEY); }
    void EvaluateJS(const std::string& script) { EvaluateJSWithKey(script, DEFAULT_WEB_KEY); }
    void SetJavascriptInterfaceScheme(const std::string& scheme) {
        SetJavascriptInterfaceSchemeWithKey(scheme, DEFAULT_WEB_KEY);
    }
    void SetScalesPageToFit(bool scales) { SetScalesPageToFitWithKey(scales, DEFAULT_WEB_KEY); }
    void SetVisible(bool isVisible) { SetVisibleWithKey(isVisible, DEFAULT_WEB_KEY); }
    [[nodiscard]] bool IsVisible() { return IsVisibleWithKey(DEFAULT_WEB_KEY); }
    void SetPosition(int x, int y) { SetPositionWithKey(x, y, DEFAULT_WEB_KEY); }
    void SetSize(int width, int height) { SetSizeWithKey(width, height, DEFAULT_WEB_KEY); }
    void SetOnShouldStartLoadingForLua(const lua::Ref& function) {
        SetOnShouldStartLoadingForLuaWithKey(function, DEFAULT_WEB_KEY);
    }
    void SetOnDidFinishLoadingForLua(const lua::Ref& function) {
        SetOnDidFinishLoadingForLuaWithKey(function, DEFAULT_WEB_KEY);
    }
    void SetOnDidFailLoadingForLua(const lua::Ref& function) {
        SetOnDidFailLoadingForLuaWithKey(function, DEFAULT_WEB_KEY);
    }
    void SetOnJSCallbackForLua(const lua::Ref& function) { SetOnJSCallbackForLuaWithKey(function, DEFAULT_WEB_KEY); }

    // ---- These work on the current view, and do nothing while there is none ----

    void LoadHTMLString(const std::string& html, const std::string& baseUrl);
    void LoadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                  const std::string& baseUrl);
    void StopLoading();
    void Reload();
    [[nodiscard]] bool CanGoBack() const { return m_current && m_current->canGoBack(); }
    [[nodiscard]] bool CanGoForward() const { return m_current && m_current->canGoForward(); }
    void GoBack();
    void GoForward();

    // ---- Web games. The first three make the default view the current one; the last two work on the current one ----

    void OpenWebGame(int id, const std::string& url, const std::string& extraInfo, bool unused = false);
    void CloseWebGame();
    // The function gets the close code.
    void SetWebGameCloseCB(lua::Ref function);
    void SetInterfaceScheme(const std::string& scheme);
    // The function gets the notice's text.
    void SetOnSchemeCallback(lua::Ref function);

    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override;
    // Hides every view. They keep their keys, but do not move to the new scene.
    void OnChangeSceneComplete(int currentScene) override;
    void RegisterLua() override;

private:
    // A share, because a callback that runs during the operation may remove the view.
    std::shared_ptr<morva::WebView> Select(const std::string& key);

    template <typename Operation, typename... Arguments>
    void OnCurrent(Operation operation, Arguments&&... arguments);

    std::shared_ptr<morva::WebView> m_current;  // null, or one of the views
    std::map<std::string, std::shared_ptr<morva::WebView>> m_views;
};

}  // namespace Tavrin
