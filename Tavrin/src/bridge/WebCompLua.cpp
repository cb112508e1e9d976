#include <tuple>
#include <utility>

#include "Tavrin/bridge/WebComp.h"
#include "Tavrin/core/FindComp.h"
#include "platform/engine/Application.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// The operation with its last parameter, the key, fixed to the default.
template <typename Result, typename... Parameters>
auto OnDefaultView(Result (WebComp::*keyed)(Parameters...)) {
    return [keyed]<std::size_t... Index>(std::index_sequence<Index...>) {
        return [keyed](WebComp& self, std::tuple_element_t<Index, std::tuple<Parameters...>>... arguments) {
            return (self.*keyed)(arguments..., DEFAULT_WEB_KEY);
        };
    }(std::make_index_sequence<sizeof...(Parameters) - 1>());
}

}  // namespace

void WebComp::SetOnShouldStartLoadingForLuaWithKey(lua::Ref function, const std::string& key) {
    // A function that fails yields nil, and so stops the load.
    SetOnShouldStartLoading([function](const std::string& url) { return function(url).As<bool>(); }, key);
}

void WebComp::SetOnDidFinishLoadingForLuaWithKey(lua::Ref function, const std::string& key) {
    SetOnDidFinishLoading(std::move(function), key);
}

void WebComp::SetOnDidFailLoadingForLuaWithKey(lua::Ref function, const std::string& key) {
    SetOnDidFailLoading(std::move(function), key);
}

void WebComp::SetOnJSCallbackForLuaWithKey(lua::Ref function, const std::string& key) {
    SetOnJSCallback(function.IsNil() ? morva::WebView::Notice() : function, key);
}

void WebComp::RegisterLua() {
    auto table = lua::Table("Tavrin").Function("GetWebComp", &FindComp<WebComp>).Class<WebComp>("WebComp");
    const auto twins = [&table](const std::string& name, auto keyed) {
        table.Method(name, OnDefaultView(keyed)).Method(name + "WithKey", keyed);
    };
    twins("CreateWebView", &WebComp::CreateWebViewWithKey);
    twins("RemoveWebView", &WebComp::RemoveWebViewWithKey);
    twins("Reset", &WebComp::ResetWithKey);
    twins("LoadURL", &WebComp::LoadURLWithKey);
    twins("PostURL", &WebComp::PostURLWithKey);
    twins("EvaluateJS", &WebComp::EvaluateJSWithKey);
    twins("SetJavascriptInterfaceScheme", &WebComp::SetJavascriptInterfaceSchemeWithKey);
    twins("SetScalesPageToFit", &WebComp::SetScalesPageToFitWithKey);
    twins("SetOnShouldStartLoading", &WebComp::SetOnShouldStartLoadingForLuaWithKey);
    twins("SetOnDidFinishLoading", &WebComp::SetOnDidFinishLoadingForLuaWithKey);
    twins("SetOnDidFailLoading", &WebComp::SetOnDidFailLoadingForLuaWithKey);
    twins("SetOnJSCallback", &WebComp::SetOnJSCallbackForLuaWithKey);
    twins("SetVisible", &WebComp::SetVisibleWithKey);
    twins("IsVisible", &WebComp::IsVisibleWithKey);
    twins("SetPosition", &WebComp::SetPositionWithKey);
    twins("SetSize", &WebComp::SetSizeWithKey);
    table.Method("LoadFile", OnDefaultView(&WebComp::LoadFileWithKey))
        .Method("LoadHTMLString", &WebComp::LoadHTMLString)
        .Method("StopLoading", &WebComp::StopLoading)
        .Method("Reload", &WebComp::Reload)
        .Method("CanGoBack", &WebComp::CanGoBack)
        .Method("CanGoForward", &WebComp::CanGoForward)
        .Method("GoBack", &WebComp::GoBack)
        .Method("GoForward", &WebComp::GoForward)
        .Method("OpenUrlByNativeWebBrowser", [](WebComp&, const std::string& url) { morva::Application::openURL(url); });
}

}  // namespace Tavrin
