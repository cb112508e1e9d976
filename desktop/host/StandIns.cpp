#include "desktop/host/StandIns.h"

#include "desktop/java/DeviceJava.h"
#include "desktop/java/SdkJava.h"
#include "desktop/servers/IdentityService.h"
#include "sdk/FacebookAgent.h"

namespace desktop {

StandIns::StandIns() {
    DefineDevice(*java, http.Url());
    DefineSdk(*java, orbeksdk31::FacebookAgent::isLoginSuccessful);
    java::SetBackend(java);

    ServeIdentity(http, settings);
    ServePackedContent(cdn, settings);
    settings.Write();
}

StandIns::~StandIns() {
    http.Stop();  // its handlers may use the other members
    java::SetBackend(nullptr);
}

}  // namespace desktop
