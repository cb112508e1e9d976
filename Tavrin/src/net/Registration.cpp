// The web forms through which a player becomes a member and chooses a nickname.
#include "Brel2/Types/JsonValue.h"
#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/src/net/WebRequest.h"
#include "platform/engine/net/Url.h"

namespace Tavrin {
namespace {

constexpr char kSuccess[] = "0";
constexpr char kFailure[] = "-1";

void ReportRegistration(const NetComp::ReplyCallback& callback, const morva::HttpResponse& response) {
    if (!response.succeeded) {
        return callback(kFailure, response.error);
    }
    std::string code = kFailure;
    std::string message;
    for (const auto& [name, text] : ReadXmlFields(response.body)) {
        if (name == "STATE") {
            code = text;
        } else if (name == "MESSAGE") {
            message = text;
        }
    }
    callback(code, message);
}

// Empty for what is no Big5.
std::string FromBig5(const std::string& text) {
    try {
        return Kelmar::ConvertString_BIG5_TO_UTF8(text);
    } catch (const Kelmar::Exception&) {
        return {};
    }
}

void ReportNickname(const NetComp::ReplyCallback& callback, const morva::HttpResponse& response) {
    if (!response.succeeded) {
        return callback(kFailure, response.error);
    }
    std::string nickname;
    if (Brel2::JsonValue reply; reply.TryParse(FromBig5(response.body))) {
        reply.QueryString("strNickname", nickname);
    }
    callback(nickname.empty() ? kFailure : kSuccess, nickname);
}

void PostForm(std::string url, std::string_view refererTag, HttpReqElement::Variables form,
              NetComp::ReplyCallback callback) {
    for (auto& [name, value] : form) {
        value = NetComp::UrlEncodeString(value);
    }
    SendWebRequest({.m_url = std::move(url),
                    .m_callback = std::bind_front(&ReportRegistration, std::move(callback)),
                    .m_type = HttpReqElement::Type::Post,
                    .m_headers = {RefererHeader(refererTag)},
                    .m_variables = std::move(form)});
}

}  // namespace

std::string NetComp::UrlEncodeString(const std::string& text) {
    return morva::percentEncode(text);
}

void NetComp::RegisterMember(const MemberForm& form, ReplyCallback callback) {
    PostForm(GetSettingTag(SettingXML::TAG_REGISTER_URL), SettingXML::TAG_REFER_URL,
             {{"f_bConsent", "true"},
              {"f_strID", form.id},
              {"f_strPasswordTemp", form.password},
              {"f_strPasswordTempCheck", form.passwordCheck},
              {"f_strRegisterEMail", form.email},
              {"f_strAreaCode", "TW"},
              {"f_strGuid", form.guid},
              {"f_strRegisterCode", form.registerCode}},
             std::move(callback));
}

void NetComp::RegisterNickname(int avatarNumber, const std::string& nickname, ReplyCallback callback) const {
    // Without a login there is no address to send it to.
    std::string url = m_loginTransceiver
                          ? FormatSetting(SettingXML::TAG_NICKNAME_REGISTER_URL, m_loginTransceiver->GetLoginCode())
                          : "";
    PostForm(std::move(url), SettingXML::TAG_NICKNAME_REFER_URL,
             {{"f_nAvatraNo", std::to_string(avatarNumber)}, {"f_strNickname", nickname}}, std::move(callback));
}

void NetComp::RequestRandomNickname(ReplyCallback callback) {
    SendWebRequest({.m_url = GetSettingTag(SettingXML::TAG_RANDOM_NICKNAME_URL),
                    .m_callback = std::bind_front(&ReportNickname, std::move(callback))});
}

}  // namespace Tavrin
