/*
 * Sends the player's own picture to the server. UploadImage keeps the bytes and asks for a login
 * code, DoUploadImage posts both as a form once the code arrives, and OnUploadResponse renews the
 * account's record.
 */
#include <utility>

#include "Kelmar/Sprintf.h"
#include "Tavrin/core/BindWeakly.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/lobby/AvatarLoader.h"
#include "Tavrin/net/NetComp.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/net/Url.h"

namespace Tavrin {

// Without a known own account the comparison is false and nothing is sent. A second picture before
// the code arrives takes the place of the first.
void AvatarLoader::UploadImage(int accountId, std::string_view bytes) {
    if (accountId == FindOwnAccountId()) {
        m_uploadBytes = bytes;
        GetComp<NetComp>()->QueryLcEncode(BindWeakly(this, &AvatarLoader::DoUploadImage));
    }
}

void AvatarLoader::DoUploadImage(const std::string& loginCode) {
    // Taking the bytes out leaves none for a further code, which then ends at the check below.
    const std::string picture = std::exchange(m_uploadBytes, {});
    const auto user = FindUserClient();
    if (picture.empty() || !user) {
        return;
    }
    // The account name needs escaping for a form; the picture does not, as hex digits have no
    // special meaning there.
    const std::string form = Kelmar::Sprintf("accountId=%d&account=%s&lc=%s&image=%s", user->GetAccountId(),
                                             morva::percentEncode(user->GetConnectParameters().account), loginCode,
                                             morva::toHex(picture, morva::LetterCase::Upper));
    QueueRequest({
        .m_url = GetSettingTag(SettingXML::TAG_UPLOAD_AVATAR) + Kelmar::Sprintf("?area=%s", m_area),
        .m_callback = BindWeakly(this, &AvatarLoader::OnUploadResponse, static_cast<int>(user->GetAccountId())),
        .m_type = HttpReqElement::Type::Post,
        .m_headers = {"Content-Type: application/x-www-form-urlencoded",
                      Kelmar::Sprintf("Content-Length: %d", form.size())},
        .m_isRawBody = true,
        .m_postBody = form,
    });
}

void AvatarLoader::OnUploadResponse(int accountId, const morva::HttpResponse& response) {
    if (response.status == kHttpOk) {
        m_records.UpdateRecordTime(accountId, true);
    }
}

}  // namespace Tavrin
