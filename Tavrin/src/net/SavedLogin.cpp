#include "Tavrin/net/SavedLogin.h"

#include <algorithm>

#include "Tavrin/device/FileManager.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/Log.h"

namespace Tavrin::SavedLogin {
namespace {

constexpr char kLastTypeKey[] = "LAST_LOGIN_TYPE";
constexpr char kAccountKey[] = "LOGIN_ACCOUNT";
constexpr char kPasswordKey[] = "LOGIN_PASSWORD";
constexpr char kFacebookNicknameKey[] = "FACEBOOK_LOGIN_NICKNAME";

enum class Keeps { Nothing, Account, AccountAndPassword };

struct Kind {
    LoginType type;
    const char* name;
    const char* keyPrefix;
    Keeps keeps;
};

constexpr Kind kKinds[] = {
    {LoginType::Account, "brelvan", "BRELVAN_", Keeps::AccountAndPassword},
    {LoginType::Facebook, "facebook", "FACEBOOK_", Keeps::Account},
    {LoginType::Guest, "guest", "GUEST_", Keeps::Account},
    {LoginType::Yahoo, "yahoo", "YAHOO_", Keeps::Account},
    {LoginType::Mobile, "mobile", "MOBILE_", Keeps::AccountAndPassword},
    {LoginType::Aset, "Aset", "", Keeps::Nothing},
};

const Kind& KindOf(LoginType type) {
    return *std::find_if(std::begin(kKinds), std::end(kKinds), [type](const Kind& kind) { return kind.type == type; });
}

std::string KeyOf(LoginType type, const char* key) {
    return std::string(KindOf(type).keyPrefix) + key;
}

std::string Load(const std::string& key) {
    return FileManager().LoadGameData(key);
}

void Save(const std::string& key, const std::string& value) {
    FileManager().SaveGameData(key, value);
}

void SaveSealed(const std::string& key, const std::string& secret) {
    const auto sealed = morva::sealSecret(secret, key);
    if (!sealed) {
        morva::log("cannot save %s: this installation has no key to seal it with", key.c_str());
    }
    Save(key, sealed.value_or(""));
}

}  // namespace

std::string LastTypeName() {
    return Load(kLastTypeKey);
}

std::optional<LoginType> LastType() {
    const std::string name = LastTypeName();
    for (const Kind& kind : kKinds) {
        if (name == kind.name) {
            return kind.type;
        }
    }
    return std::nullopt;
}

void SaveLastType(LoginType type) {
    Save(kLastTypeKey, KindOf(type).name);
}

void ClearLastType() {
    Save(kLastTypeKey, {});
}

std::string Account(LoginType type) {
    return Load(KeyOf(type, kAccountKey));
}

std::string Password(LoginType type) {
    const std::string key = KeyOf(type, kPasswordKey);
    return morva::unsealSecret(Load(key), key).value_or("");
}

void SaveCredentials(LoginType type, const std::string& account, const std::string& password) {
    const Keeps keeps = KindOf(type).keeps;
    if (keeps != Keeps::Nothing) {
        Save(KeyOf(type, kAccountKey), account);
    }
    if (keeps == Keeps::AccountAndPassword) {
        SaveSealed(KeyOf(type, kPasswordKey), password);
    }
}

void SaveFacebookNickname(const std::string& nickname) {
    Save(kFacebookNicknameKey, nickname);
}

}  // namespace Tavrin::SavedLogin
