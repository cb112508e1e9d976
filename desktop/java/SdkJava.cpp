#include "desktop/java/SdkJava.h"

#include "platform/engine/Log.h"

namespace desktop {
namespace {

using Arguments = JavaStandIn::Arguments;

constexpr char kDevice[] = "com/halvo/orbek/DeviceInfoUtil";
constexpr char kTools[] = "com/halvo/orbek/AndroidTools";
constexpr char kWebView[] = "com/halvo/Webview/WebViewPlugin";
constexpr char kFacebook[] = "com/halvo/ThirdPartyPlugin/PluginFacebook";
constexpr char kGivesText[] = "()Ljava/lang/String;";
constexpr char kTakesText[] = "(Ljava/lang/String;)V";

void DefineInstance(JavaStandIn& java, const char* className) {
    java.Answer({className, "instance", "()Ljava/lang/Object;"},
                java::Object{"java/lang/Object", std::make_shared<std::string>(className)});
}

// Logs `action` with the method's first argument.
void DefineLogged(JavaStandIn& java, const java::Method& method, const char* action) {
    java.Define(method, [action](Arguments arguments) {
        morva::log("%s: %s", action, TextArgument(arguments, 0).c_str());
        return java::Value();
    });
}

void DefineDevice(JavaStandIn& java) {
    constexpr std::pair<const char*, const char*> kFacts[] = {
        {"getNetWorkType", "WIFI"},
        {"getIMEI", ""},
        {"getIMSI", ""},
        {"getWLANMACAddress", "02:00:00:00:00:00"},
        {"detectChinaSim", ""},
        {"readVersionName", "1.0.0"},
    };
    for (const auto& [method, answer] : kFacts) {
        java.Answer({kDevice, method, kGivesText}, std::string(answer));
    }
    java.Define({kDevice, "getBuild", "(Ljava/lang/String;)Ljava/lang/String;"}, [](Arguments arguments) {
        std::map<std::string, std::string> properties{{"MODEL", "Desktop"}, {"VERSION.RELEASE", "13"}};
        return properties[TextArgument(arguments, 0)];
    });
    java.Answer({kDevice, "readNetworkConnection", "()Z"}, true);
    DefineInstance(java, kDevice);
    java.Answer({kDevice, "registerNetworkListener", "(Z)V"});
}

void DefineTools(JavaStandIn& java) {
    java.Answer({kTools, "intentToSetting", "()V"});
    DefineLogged(java, {kTools, "intentToActivityByPackage", kTakesText}, "open app");
    DefineLogged(java, {kTools, "DownloadAPK", "(Ljava/lang/String;Ljava/lang/String;)V"}, "download app");
    DefineLogged(java, {kTools, "Toast", "(Ljava/lang/String;I)V"}, "toast");
    java.Define({"com/halvo/orbek/PaymentUtil", "getOrderID",
                 "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
                [](Arguments arguments) {
                    const std::string number = std::to_string(std::get<int>(arguments[1]));
                    return TextArgument(arguments, 0) + "_" + number + "_" + TextArgument(arguments, 2) + "_" +
                           TextArgument(arguments, 3);
                });
}

void DefineWebView(JavaStandIn& java) {
    DefineInstance(java, kWebView);
    java.Answer({kWebView, "Init", "()V"});
    java.Answer({kWebView, "LoadURL", kTakesText});
    java.Answer({kWebView, "SetMargins", "(IIII)V"});
    java.Answer({kWebView, "SetVisibility", "(Z)V"});
}

void DefineFacebook(JavaStandIn& java, std::function<void(bool)> reportLogin) {
    java.Answer({"org/morva2dx/cpp/AppActivity", "initFacebookPlugin", "()V"});
    java.Answer({kFacebook, "getUserID", kGivesText}, std::string());
    java.Answer({kFacebook, "getAccessToken", kGivesText}, std::string());
    java.Define({kFacebook, "loginFB", "()V"}, [report = std::move(reportLogin)](Arguments) {
        if (report) {
            report(false);
        }
        return java::Value();
    });
}

}  // namespace

void DefineSdk(JavaStandIn& java, std::function<void(bool success)> reportFacebookLogin) {
    DefineDevice(java);
    DefineTools(java);
    DefineWebView(java);
    DefineFacebook(java, std::move(reportFacebookLogin));
}

}  // namespace desktop
