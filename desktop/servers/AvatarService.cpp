/*
 * Serves avatar pictures from two sources: uploads kept in memory, and default files read through
 * FileUtils. An upload is stored under the account's id with ".png" added, the name by which a
 * download finds it. The routes for both share one map, which lives as long as their handlers.
 */
#include "desktop/servers/AvatarService.h"

#include <filesystem>
#include <map>
#include <memory>

#include <boost/algorithm/hex.hpp>

#include "Tavrin/device/SettingXML.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

namespace desktop {
namespace {

using Request = HttpServer::Request;
using Response = HttpServer::Response;
// By file name. For the server's thread only.
using Uploads = std::map<std::string, std::string>;

constexpr int kBadRequest = 400;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;

Response Picture(const std::optional<std::string>& bytes) {
    return bytes ? Response{.body = *bytes, .headers = {{"Content-Type", "image/png"}}} : Response{.status = kNotFound};
}

Response DefaultPicture(const std::string& fileName) {
    return Picture(
        morva::FileUtils::getInstance()->readFile("server/avatars/" + fileName, morva::networkPictureBound()));
}

Response Download(const Request& request, const Uploads& uploads) {
    const std::filesystem::path path = request.Path();
    // Only the last two parts of the path count. "/avatar/pictures/x/default/3.png" reads
    // server/avatars/3.png, while "/avatar/pictures/x/12.png" looks up the upload "12.png".
    if (path.parent_path().filename() == "default") {
        return DefaultPicture(path.filename());
    }
    const auto upload = uploads.find(path.filename());
    return Picture(upload != uploads.end() ? std::optional(upload->second) : std::nullopt);
}

Response Upload(const Request& request, const Accounts& accounts, Uploads& uploads) {
    const std::string accountId = request.Field("accountId");
    const auto sender = accounts.Find(accounts.NameOfLoginCode(request.Field("lc")));
    // Compared as text, so "007" is refused for account 7, and the key below has the plain decimal
    // form.
    if (!sender || std::to_string(sender->profile.accountId) != accountId) {
        return {.status = kForbidden};
    }
    try {
        // Decoding comes before the map is touched, so an odd length or a character that is no hex
        // digit leaves the earlier picture in place. "8950" gives two bytes.
        uploads.insert_or_assign(accountId + ".png", boost::algorithm::unhex(request.Field("image")));
        return {};
    } catch (const boost::algorithm::hex_decode_error&) {
        return {.status = kBadRequest};
    }
}

}  // namespace

void ServeAvatars(HttpServer& server, ClientSettings& settings, const Accounts& accounts) {
    const auto uploads = std::make_shared<Uploads>();
    server.Route(kAvatarPath, [uploads](const Request& request) { return Download(request, *uploads); });
    server.Route(kAvatarUploadPath,
                 [uploads, &accounts](const Request& request) { return Upload(request, accounts, *uploads); });
    // The user and size in the query are ignored.
    server.Route(kFacebookPicturePath, [](const Request&) { return DefaultPicture("01.png"); });

    using Tavrin::SettingXML;
    settings.Supply(SettingXML::TAG_AVATAR, server.Url(kAvatarPath) + "%s");
    settings.Supply(SettingXML::TAG_UPLOAD_AVATAR, server.Url(kAvatarUploadPath));
    settings.Supply(SettingXML::TAG_FB_AVATAR, server.Url(kFacebookPicturePath) + "?user=%s&width=%d&height=%d");
}

}  // namespace desktop
