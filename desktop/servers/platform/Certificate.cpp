#include "desktop/servers/platform/Certificate.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "Brel2/Legacy/Connector.h"

namespace desktop {
namespace {

constexpr long kDaySeconds = 24 * 60 * 60;
constexpr long kLifeDays = 365;

void Check(bool succeeded, const std::string& step) {
    if (!succeeded) {
        throw std::runtime_error("cannot " + step + " the login server's certificate");
    }
}

std::shared_ptr<X509> SelfSign(EVP_PKEY* key, const std::string& address) {
    std::shared_ptr<X509> certificate(X509_new(), &X509_free);
    const std::shared_ptr<X509_EXTENSION> names(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, ("IP:" + address).c_str()), &X509_EXTENSION_free);
    Check(key && certificate && names, "make");

    X509* const draft = certificate.get();
    X509_set_version(draft, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(draft), 1);
    X509_gmtime_adj(X509_getm_notBefore(draft), -kDaySeconds);
    X509_gmtime_adj(X509_getm_notAfter(draft), kLifeDays * kDaySeconds);
    X509_NAME* const subject = X509_get_subject_name(draft);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Loopback login server"), -1, -1, 0);
    X509_set_issuer_name(draft, subject);
    X509_add_ext(draft, names.get(), -1);
    X509_set_pubkey(draft, key);
    Check(X509_sign(draft, key, EVP_sha256()) > 0, "sign");
    return certificate;
}

struct TemporaryFile {
    ~TemporaryFile() { std::remove(path.c_str()); }

    std::string path = std::filesystem::temp_directory_path() / "pelmora-login-XXXXXX";
};

std::shared_ptr<const std::string> WriteTemporaryFile(X509* certificate) {
    const auto file = std::make_shared<TemporaryFile>();
    const BrelLegacy::Descriptor descriptor(::mkstemp(file->path.data()));
    const std::shared_ptr<BIO> output(BIO_new_fd(descriptor.Get(), BIO_NOCLOSE), &BIO_free);
    Check(descriptor && PEM_write_bio_X509(output.get(), certificate) == 1, "write");
    return {file, &file->path};
}

}  // namespace

Certificate::Certificate(const std::string& address) : m_context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free) {
    const std::shared_ptr<EVP_PKEY> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
    const std::shared_ptr<X509> certificate = SelfSign(key.get(), address);
    Check(m_context && SSL_CTX_use_certificate(m_context.get(), certificate.get()) == 1 &&
              SSL_CTX_use_PrivateKey(m_context.get(), key.get()) == 1,
          "use");
    m_file = WriteTemporaryFile(certificate.get());
}

}  // namespace desktop
