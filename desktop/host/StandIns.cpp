/*
 * Builds the fake outside world in two passes. The constructor first fills the Java side and
 * installs it as the process's backend, then hangs the services on the servers and gives the
 * client the gathered addresses. The destructor takes the process-wide parts back.
 */
#include "desktop/host/StandIns.h"

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/SettingXML.h"
#include "desktop/host/HttpWebPage.h"
#include "desktop/java/BridgeJava.h"
#include "desktop/java/DeviceJava.h"
#include "desktop/java/FacebookJava.h"
#include "desktop/java/PurchaseJava.h"
#include "desktop/java/SdkJava.h"
#include "desktop/servers/AccountService.h"
#include "desktop/servers/AvatarService.h"
#include "desktop/servers/IdentityService.h"
#include "desktop/servers/ProductService.h"
#include "platform/engine/FileUtils.h"
#include "sdk/FacebookAgent.h"

namespace desktop {

// Static because it runs while the members are still being initialised, as the argument of
// `platform`.
std::string StandIns::AccountsFile() {
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    const std::string folder = files.getWritablePath() + "platform/";
    files.createDirectory(folder);
    return folder + "accounts.json";
}

StandIns::StandIns() {
    DefineDevice(*java, http.Url());
    // The Java login and ServeAccounts below share this one `facebook`. The lambda holds `this`,
    // so it is only good while this object lives.
    DefineFacebook(*java, [this](const std::string& user) { return facebook.IssueToken(user); });
    DefineConnectionNotices(*java);
    DefineSdk(*java, orbeksdk31::FacebookAgent::isLoginSuccessful);
    DefineBridges(*java);
    DefinePurchases(*java);
    java::SetBackend(java);
    morva::WebView::setPageFactory([](morva::WebView& view) { return std::make_unique<HttpWebPage>(view); });

    ServeIdentity(http, settings);
    ServePackedContent(cdn, settings);
    ServeAccounts(http, platform, settings, facebook);
    ServeProducts(http, settings, platform);
    ServeAvatars(http, settings, platform.accounts);
    settings.Supply("varnel", firstGame.LobbyLaunchUrl());
    settings.Supply("tessaro", secondGame.LobbyLaunchUrl());
    // Comes last, after the game addresses and the Serve calls that take `settings`.
    settings.Give();
}

StandIns::~StandIns() {
    http.Stop();                     // its handlers may use the other members
    Tavrin::SetProcessSettings({});  // the addresses of servers that end here
    Tavrin::SetProcessLaunchSettings({});
    morva::WebView::setPageFactory(nullptr);
    java::SetBackend(nullptr);
}

}  // namespace desktop
