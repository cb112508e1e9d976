#include "sdk/OrbekClient.h"

#include "platform/json/ObjectBuilder.h"
#include "sdk/Callback.h"
#include "sdk/OrbekCypto.h"

namespace orbeksdk31 {
namespace {

std::string BaseAddress(const std::string& host, const std::string& port, bool secure) {
    return host.starts_with("http") ? host : (secure ? "https://" : "http://") + host + ":" + port;
}

}  // namespace

OrbekClient::OrbekClient(const std::string& host, const std::string& port, int connectTimeout, int readTimeout,
                         bool secure)
    : m_baseAddress(BaseAddress(host, port, secure)),
      m_connectTimeout(connectTimeout),
      m_readTimeout(readTimeout),
      m_secure(secure) {}

NetworkStateCallback OrbekClient::networkListener() {
    return m_lifeline.guard([this](bool available) { networkStateCallback(available); });
}

void OrbekClient::registerNetworkStateCallback(NetworkStateCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_applicationNetworkCallback = std::move(callback);
}

void OrbekClient::registerSDKNetworkStateCallback(NetworkStateCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_sdkNetworkCallback = std::move(callback);
}

std::string OrbekClient::makePostData(const std::string& data, const std::string& key) {
    const std::string encoded = OrbekCypto::base64Encode(data);
    return OrbekCypto::json2body(
        json::ObjectBuilder().Add("orbek_sign", OrbekCypto::hmacsha1Code(encoded, key)).Add("orbek_data", encoded));
}

Credentials OrbekClient::getCredentials() const {
    return CopyUnder(m_mutex, m_credentials);
}

void OrbekClient::setCredentials(Credentials credentials) {
    const std::lock_guard lock(m_mutex);
    m_credentials = std::move(credentials);
}

void OrbekClient::setIdentityUnlessLoggedIn(const std::string& orbekId, const std::string& orbekToken) {
    const std::lock_guard lock(m_mutex);
    if (m_loginState != LoginState::LoggedIn) {
        m_credentials.orbekId = orbekId;
        m_credentials.orbekToken = orbekToken;
    }
}

LoginState OrbekClient::getLoginState() const {
    return CopyUnder(m_mutex, m_loginState);
}

bool OrbekClient::isNetworkAvailable() const {
    return CopyUnder(m_mutex, m_networkAvailable);
}

}  // namespace orbeksdk31
