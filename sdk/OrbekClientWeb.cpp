// The signed requests and their replies. The login machine is in OrbekClientWebLogin.cpp.
#include "sdk/OrbekClientWeb.h"

#include <charconv>
#include <string_view>

#include "platform/json/ObjectBuilder.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/Callback.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/Encodings.h"
#include "sdk/OrbekConnectionQualityHandler.h"
#include "sdk/OrbekCypto.h"
#include "sdk/OrbekHttpClient.h"

namespace orbeksdk31 {
namespace {

constexpr int kFailed = -1;
constexpr int kUnauthorized = 401;
constexpr char kLoginSerial[] = "-101";
constexpr char kAuthSerial[] = "-102";
constexpr char kKeyMissing[] = "key is null";
constexpr char kTokenExpired[] = "token Timeout";
constexpr char kStatusSeparator[] = "  ";
constexpr int kHttpStatusClass = 100;
constexpr int kHttpSuccessClass = 2;

void Refuse(const WebCommandCallback& callback, const std::string& name, const char* reason) {
    CallIfSet(callback, kFailed, name, json::Value(), "", reason);
}

void Refuse(const BindResultCallback& callback, const std::string& /*name*/, const char* reason) {
    CallIfSet(callback, reason);
}

void Refuse(const SignedOutcomeCallback& callback, const std::string& name, const char* reason) {
    CallIfSet(callback, SignedOutcome{.kind = name, .message = reason, .failure = RequestFailure::NotSent});
}

// Without a status of its own, a failed exchange had no answer, or one that broke off.
bool HadNoAnswer(int httpStatus) {
    return httpStatus == 0 || httpStatus / kHttpStatusClass == kHttpSuccessClass;
}

RequestFailure FailureOf(const morva::HttpResponse& response) {
    return HadNoAnswer(response.status) ? RequestFailure::Network : RequestFailure::Refused;
}

// The HTTP status, two spaces, and the engine's error text.
std::string ExchangeFailure(const morva::HttpResponse& response) {
    return std::to_string(response.status) + kStatusSeparator + response.error;
}

}  // namespace

std::string DescribeFailure(const FailureTexts& texts, RequestFailure failure, const std::string& message) {
    switch (failure) {
        case RequestFailure::NotSent:
            return texts.notSent + message;
        case RequestFailure::Refused:
            return texts.refused;
        case RequestFailure::Unreadable:
            return texts.unreadable;
        case RequestFailure::None:
        case RequestFailure::Network:
            break;
    }
    return texts.network;
}

bool IsNetworkFailure(const std::string& message) {
    int status = 0;
    const auto [end, error] = std::from_chars(message.data(), message.data() + message.size(), status);
    return error == std::errc() &&
           std::string_view(end, message.data() + message.size()).starts_with(kStatusSeparator) && HadNoAnswer(status);
}

OrbekClientWeb::OrbekClientWeb(const std::string& host, const std::string& port, const std::string& /*serviceName*/,
                               int connectTimeout, int readTimeout, bool secure)
    : OrbekClient(host, port, connectTimeout, readTimeout, secure) {
    DeviceInfoUtil::registerNetworkListener(*this, true);
    startThread();
}

OrbekClientWeb::~OrbekClientWeb() {
    release();
    DeviceInfoUtil::unregisterNetworkListener(*this);
    m_lifeline.cut();
}

// Without a body, this is the key fetch. With one, the tag is also the path.
template <typename Callback>
void OrbekClientWeb::send(const Callback& callback, const std::string& tag, const std::string& body) {
    OrbekConnectionQualityHandler::getInstance()->startRecording();
    auto handler = std::make_unique<OrbekCBHandlerTemp<Callback>>(callback);
    const auto complete = [this, pending = handler.get()](const morva::HttpResponse& response) {
        OrbekConnectionQualityHandler::getInstance()->endRecording();
        const Callback waiting = pending->takeCallback();
        freeCallback(pending);
        onHttpRequestCompleted(waiting, response);
    };
    pushCallback(std::move(handler));

    using enum morva::HttpRequest::Type;
    OrbekHttpClient::httpCall(body.empty() ? m_baseAddress : m_baseAddress + "/" + tag, body.empty() ? Get : Post, body,
                              tag, m_connectTimeout, m_readTimeout,
                              {"Content-type:application/json", "Accept:text/plain"}, m_lifeline.guard(complete));
}

template <typename Callback>
void OrbekClientWeb::sendSigned(const Callback& callback, const std::string& name, const Prepared& request) {
    if (request.refusal) {
        Refuse(callback, name, request.refusal);
    } else {
        send(callback, name, request.body);
    }
}

void OrbekClientWeb::pushCallback(std::unique_ptr<OrbekCBHandler> handler) {
    const std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(handler));
}

void OrbekClientWeb::freeCallback(const OrbekCBHandler* handler) {
    const std::lock_guard lock(m_mutex);
    m_pending.remove_if([handler](const auto& pending) { return pending.get() == handler; });
}

void OrbekClientWeb::getKey(const LoginResultCallback& callback) {
    send(callback, "GetKey", "");
}

void OrbekClientWeb::login(const WebCommandCallback& callback) {
    sendSigned(callback, "login", prepareLogin());
}

void OrbekClientWeb::auth(const WebCommandCallback& callback) {
    sendSigned(callback, "auth", prepareAuth());
}

void OrbekClientWeb::command(const WebCommandCallback& callback, const std::string& cmdId, const std::string& cmdName,
                             json::Value& cmdData) {
    sendSigned(callback, "command", prepareCommand(cmdId, cmdName, cmdData));
}

void OrbekClientWeb::command(const SignedOutcomeCallback& callback, const std::string& cmdId,
                             const std::string& cmdName, json::Value& cmdData) {
    sendSigned(callback, "command", prepareCommand(cmdId, cmdName, cmdData));
}

void OrbekClientWeb::enterGame(const WebCommandCallback& callback, json::Value& cmdData) {
    command(callback, "player", "enter", cmdData);
}

void OrbekClientWeb::exitGame(const WebCommandCallback& callback, json::Value& cmdData) {
    command(callback, "player", "exit", cmdData);
}

void OrbekClientWeb::bind(const BindResultCallback& callback, const std::string& autoId, const std::string& inviteCode,
                          const std::string& fromType, const std::string& fromId, const std::string& fromToken) {
    json::ObjectBuilder request;
    request.Add("auto_id", autoId).Add("invite_code", inviteCode);
    request.Add("from_type", fromType).Add("from_id", fromId).Add("from_token", fromToken);
    sendSigned(callback, "bind", prepareBind(request));
}

OrbekClientWeb::Prepared OrbekClientWeb::prepareLogin() const {
    const std::lock_guard lock(m_mutex);
    if (m_credentials.signingKey.empty()) {
        return {kKeyMissing};
    }
    json::ObjectBuilder request;
    request.Add("from_type", m_from.type).Add("from_id", m_from.id).Add("from_token", m_from.token);
    request.Add("orbek_sn", kLoginSerial);
    request.Add("extra_data", json::ObjectBuilder().Add("internal_game_id", m_internalGameId).Add("game_id", m_gameId));
    return sign(request);
}

OrbekClientWeb::Prepared OrbekClientWeb::prepareAuth() const {
    const std::lock_guard lock(m_mutex);
    if (m_credentials.signingKey.empty()) {
        return {kKeyMissing};
    }
    if (m_autoId.empty()) {
        return {"AutoID is null"};
    }
    if (m_inviteCode.empty()) {
        return {"invite_Code is null"};
    }
    return sign(
        json::ObjectBuilder().Add("auto_id", m_autoId).Add("invite_code", m_inviteCode).Add("orbek_sn", kAuthSerial));
}

OrbekClientWeb::Prepared OrbekClientWeb::prepareCommand(const std::string& cmdId, const std::string& cmdName,
                                                        json::Value& cmdData) const {
    const std::string serial = std::to_string(BackendLogFormat::getDateTime());
    const std::lock_guard lock(m_mutex);
    if (const char* missing = missingIdentity()) {
        return {missing};
    }
    if (cmdId.empty()) {
        return {"cmd_id is null"};
    }
    json::ObjectBuilder request;
    request.Add("orbek_id", m_credentials.orbekId).Add("orbek_token", m_credentials.orbekToken);
    request.Add("cmd_id", cmdId).Add("cmd_name", cmdName).Add("cmd_data", cmdData).Add("cmd_sn", serial);
    cmdData.SetNull();
    return sign(request);
}

OrbekClientWeb::Prepared OrbekClientWeb::prepareBind(const json::Value& request) const {
    const std::lock_guard lock(m_mutex);
    const char* missing = m_credentials.signingKey.empty() ? kKeyMissing : missingIdentity();
    return missing ? Prepared{missing} : sign(request);
}

OrbekClientWeb::Prepared OrbekClientWeb::sign(const json::Value& request) const {
    return {.body = makePostData(json::Write(request), m_credentials.signingKey)};
}

const char* OrbekClientWeb::missingIdentity() const {
    if (m_credentials.orbekId.empty()) {
        return "orbek_id is null";
    }
    return m_credentials.orbekToken.empty() ? "orbek_token is null" : nullptr;
}

RequestFailure OrbekClientWeb::takeKey(const morva::HttpResponse& response) {
    if (!response.succeeded) {
        return FailureOf(response);
    }
    if (response.body.empty()) {
        return RequestFailure::Unreadable;
    }
    const std::lock_guard lock(m_mutex);
    m_credentials.signingKey = response.body;
    return RequestFailure::None;
}

void OrbekClientWeb::onHttpRequestCompleted(const LoginResultCallback& callback, const morva::HttpResponse& response) {
    CallIfSet(callback, takeKey(response) == RequestFailure::None ? kKeyReceived : kKeyNotReceived);
}

void OrbekClientWeb::onHttpRequestCompleted(const KeyOutcomeCallback& callback, const morva::HttpResponse& response) {
    CallIfSet(callback, takeKey(response));
}

void OrbekClientWeb::onHttpRequestCompleted(const BindResultCallback& callback, const morva::HttpResponse& response) {
    const bool answered = response.succeeded && !response.body.empty();
    CallIfSet(callback, answered ? OrbekCypto::base64Decode(response.body) : response.error);
}

SignedOutcome OrbekClientWeb::conclude(const morva::HttpResponse& response) {
    if (!response.succeeded && response.status != kUnauthorized) {
        return {.message = ExchangeFailure(response), .failure = FailureOf(response)};
    }
    const OrbekStatusInfo info = jsonParse(response.succeeded ? OrbekCypto::base64Decode(response.body) : "");
    if (info.data.empty()) {
        reauthenticate();
        // A 401 or a null "auto_id" is the server's word that the token has expired; a body that does not parse is
        // no reply that could be read, and says why.
        const bool isUnreadable = response.succeeded && !info.message.empty();
        return {.kind = info.kind,
                .message = isUnreadable ? info.message : kTokenExpired,
                .failure = isUnreadable ? RequestFailure::Unreadable : RequestFailure::Refused};
    }
    SignedOutcome outcome{.status = 0, .kind = info.kind};
    OrbekCypto::string2json(info.data, outcome.reply);
    return outcome;
}

void OrbekClientWeb::onHttpRequestCompleted(const WebCommandCallback& callback, const morva::HttpResponse& response) {
    const SignedOutcome outcome = conclude(response);
    CallIfSet(callback, outcome.status, outcome.kind, outcome.reply, "", outcome.message);
}

void OrbekClientWeb::onHttpRequestCompleted(const SignedOutcomeCallback& callback,
                                            const morva::HttpResponse& response) {
    CallIfSet(callback, conclude(response));
}

OrbekStatusInfo OrbekClientWeb::jsonParse(const std::string& text) {
    std::string fault = "it is empty";
    const std::optional<json::Document> parsed = text.empty() ? std::nullopt : json::Parse(UpToNul(text), fault);
    if (!parsed || !parsed->IsObject()) {
        return {.message = "cannot read the answer: " + (parsed ? "it is no JSON object" : fault)};
    }
    const json::Document& reply = *parsed;
    OrbekStatusInfo info;
    // False for a null, after which the remaining credentials are not looked at.
    const auto take = [&](const char* name, std::string& credential, const char* kind = nullptr) {
        const std::optional<std::string> value = credentialText(json::Member(reply, name));
        if (value) {
            credential = *value;
            info.kind = kind ? kind : info.kind;
        }
        return value || !json::Has(reply, name);
    };
    const std::lock_guard lock(m_mutex);
    if (!take("auto_id", m_autoId, "Login")) {
        return info;
    }
    if (take("invite_code", m_inviteCode) && take("orbek_id", m_credentials.orbekId, "Auth")) {
        take("orbek_token", m_credentials.orbekToken);
    }
    info.data = text;
    return info;
}

std::optional<std::string> OrbekClientWeb::credentialText(const json::Value& value) {
    if (value.IsInt64()) {
        return std::to_string(value.GetInt64());
    }
    return value.IsString() ? std::optional(json::TextOr(value, "")) : std::nullopt;
}

// The flag is still set when this "auth" is itself refused, so a refusal starts no further one.
void OrbekClientWeb::reauthenticate() {
    {
        const std::lock_guard lock(m_mutex);
        if (std::exchange(m_reauthenticating, true)) {
            return;
        }
    }
    sendSigned(SignedOutcomeCallback([this](const SignedOutcome& outcome) { dataHandlerReAuthResult(outcome); }),
               "auth", prepareAuth());
}

void OrbekClientWeb::dataHandlerReAuthResult(const SignedOutcome& outcome) {
    {
        const std::lock_guard lock(m_mutex);
        m_reauthenticating = false;
    }
    if (outcome.status != 0) {
        reportLogin(DescribeFailure(kReAuthFailures, outcome.failure, outcome.message));
    } else {
        reportLogin(credentialText(json::Member(outcome.reply, "orbek_id")) ? "ReAuth Success" : kReAuthRefused);
    }
}

// For the login machine's steps, in OrbekClientWebLogin.cpp.
template void OrbekClientWeb::send(const KeyOutcomeCallback& callback, const std::string& tag, const std::string& body);
template void OrbekClientWeb::sendSigned(const SignedOutcomeCallback& callback, const std::string& name,
                                         const Prepared& request);

}  // namespace orbeksdk31
