// The login code with which a guest signs in, asked for with the installation's session token.
#include <cstdlib>

#include <boost/regex.hpp>

#include "Brel2/Types/JsonValue.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/http/ResourceManager.h"

namespace Tavrin {
namespace {

constexpr char kRequestedEvent[] = "90020";
constexpr char kAnsweredEvent[] = "90021";
constexpr int kTokenExpired = 2012;
// The service wants an address and does not mind which.
constexpr char kNominalAddress[] = "192.168.0.1";

std::string RequestBody(const std::string& sessionToken) {
    Brel2::JsonValue body;
    body.SetString("S_TOKEN", sessionToken);
    body.SetInt("ad", std::atoi(DeviceUtility::DOST_ANDROID.c_str()));
    body.SetString("av", DeviceCross::GetVersion());
    body.SetInt("gn", 0);
    body.SetInt("sn", 1);
    body.SetString("dtz", "-8");
    body.SetString("dosv", DeviceCross::GetOSVersion());
    body.SetString("dip", kNominalAddress);
    body.SetString("dl", "zh-TW");
    body.SetString("dost", DeviceUtility::OS_ANDROID);
    return body.ToString();
}

// Works on the text, because an answer that is cut short may still hold the code.
std::string WithoutLoginCode(const std::string& answer) {
    static const boost::regex kLoginCode(R"re(("RD"\s*:\s*)(?:"(?:[^"\\]++|\\.)*+"?|[^,}]*))re");
    constexpr std::size_t kLongestReported = 4096;  // also bounds the matcher's work
    return boost::regex_replace(answer.substr(0, kLongestReported), kLoginCode, "$1\"***\"");
}

}  // namespace

void DeviceUtility::RequestUserLC() {
    m_isLoginCodeWanted = true;
    m_isLoginCodeAnswered = false;
    m_loginCode.clear();
    if (m_sessionToken.empty()) {
        RequestDeviceID();
        SendCustomEvent(kRequestedEvent, "RequestDeviceID", GD);
    } else {
        DoRequestUserLC();
        SendCustomEvent(kRequestedEvent, "DoRequestUserLC", GD);
    }
}

void DeviceUtility::DoRequestUserLC() {
    if (!m_isLoginCodeWanted) {
        return;
    }
    QueueHttpRequest({
        .m_url = GetSettingTag(SettingXML::TAG_GUEST_LC_RUL),
        .m_callback =
            [](const morva::HttpResponse& response) {
                if (const auto device = GetComp<DeviceUtility>()) {
                    device->OnUserLCResponse(response);
                }
            },
        .m_type = HttpReqElement::Type::Post,
        .m_headers = {"Content-Type:application/json", "charset:utf-8"},
        .m_isRawBody = true,
        .m_postBody = RequestBody(m_sessionToken),
    });
}

bool DeviceUtility::GetUserLC(std::string& code) const {
    if (m_isLoginCodeAnswered) {
        code = m_loginCode;
    }
    return m_isLoginCodeAnswered;
}

void DeviceUtility::OnUserLCResponse(const morva::HttpResponse& response) {
    if (!response.succeeded) {
        SendCustomEvent(kAnsweredEvent, "Error Msg(" + response.error + ')', GD);
        m_isLoginCodeAnswered = true;
        return;
    }
    if (Brel2::JsonValue answer; answer.TryParse(response.body)) {
        ApplyUserLCAnswer(answer);
    }
    SendCustomEvent(kAnsweredEvent, "Response Msg(" + WithoutLoginCode(response.body) + ')', GD);
}

void DeviceUtility::ApplyUserLCAnswer(const Brel2::JsonValue& answer) {
    std::string outcome;
    answer.QueryString("WI", outcome);
    if (outcome == "Succeed") {
        if (std::string code; answer.QueryString("RD", code) && !code.empty()) {
            m_loginCode = code;
        }
        m_isLoginCodeAnswered = true;
    } else if (outcome == "Failed") {
        int error = 0;
        answer.QueryInt("ErrorCode", error);
        const auto deviceStorageId = error == kTokenExpired ? ReadDeviceRecord() : std::nullopt;
        m_isLoginCodeAnswered = !deviceStorageId;
        if (deviceStorageId) {
            RequestSessionToken(*deviceStorageId);  // the new token asks for the code again
        }
    }
}

}  // namespace Tavrin
