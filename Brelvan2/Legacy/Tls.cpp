/*
 * Runs TLS over memory buffers, with no socket of its own. Received bytes go into Decrypt, which
 * also drives the handshake, and bytes for the peer are picked up with TakeOutput after Encrypt or
 * Decrypt. ForClient has the peer's certificate and host name checked, while ForServer leaves such
 * choices to the caller's context.
 */
#include "Brel2/Legacy/Tls.h"

#include <array>
#include <new>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "Kelmar/Trace.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"

namespace BrelLegacy {
namespace {

constexpr char kCaFileSetting[] = "platform.caFile";

std::string TakeError() {
    const char* reason = ERR_reason_error_string(ERR_peek_last_error());
    ERR_clear_error();
    return reason ? reason : "unknown error";
}

bool LoadAuthorities(SSL_CTX* context) {
    const std::string name = morva::Settings::text(kCaFileSetting);
    // A named file replaces OpenSSL's default authorities; it doesn't add to them.
    if (name.empty()) {
        return SSL_CTX_set_default_verify_paths(context) == 1;
    }
    const std::string path = morva::FileUtils::getInstance()->fullPathForFilename(name);
    return SSL_CTX_load_verify_file(context, path.c_str()) == 1;
}

bool ExpectHost(SSL* ssl, const std::string& host) {
    // The address form is tried first and fails for a host name, which is then matched as a DNS
    // name.
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1 ||
           SSL_set1_host(ssl, host.c_str()) == 1;
}

}  // namespace

TlsSession::TlsSession(const TlsContext& context) : m_ssl(SSL_new(context.get()), &SSL_free) {
    if (!m_ssl) {
        throw std::bad_alloc();
    }
    SSL_set_min_proto_version(m_ssl.get(), TLS1_2_VERSION);
    // The SSL takes ownership of both BIOs and frees them.
    SSL_set_bio(m_ssl.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
}

std::unique_ptr<TlsSession> TlsSession::ForClient(const std::string& host) {
    // SSL_new takes its own reference to the context, so the session can outlive this local
    // handle.
    const TlsContext context(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    if (!context || !LoadAuthorities(context.get())) {
        Kelmar::Trace::Fail("TlsSession", "Can't load the certificate authorities", {"  " + TakeError()});
        return nullptr;
    }
    auto session = std::make_unique<TlsSession>(context);
    SSL* const ssl = session->m_ssl.get();
    if (!ExpectHost(ssl, host)) {
        Kelmar::Trace::Fail("TlsSession", "No certificate can name this host", {"  " + host});
        return nullptr;
    }
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    SSL_set_connect_state(ssl);
    // Puts the first handshake message in the output buffer. It can't finish before the server
    // answers, so the result isn't looked at.
    SSL_do_handshake(ssl);
    return session;
}

std::unique_ptr<TlsSession> TlsSession::ForServer(const TlsContext& context) {
    auto session = std::make_unique<TlsSession>(context);
    SSL_set_accept_state(session->m_ssl.get());
    return session;
}

bool TlsSession::IsEstablished() const {
    return SSL_is_init_finished(m_ssl.get()) == 1;
}

std::optional<std::string> TlsSession::Decrypt(std::string_view received) {
    // SSL_get_error also looks at this thread's error queue, where an old entry could pass for a
    // failure of this read.
    ERR_clear_error();
    BIO_write(SSL_get_rbio(m_ssl.get()), received.data(), static_cast<int>(received.size()));
    std::string plain;
    std::array<char, SSL3_RT_MAX_PLAIN_LENGTH> record;
    int size = 0;
    // One packet may hold several records, so this reads until no complete one is left.
    while ((size = SSL_read(m_ssl.get(), record.data(), static_cast<int>(record.size()))) > 0) {
        plain.append(record.data(), static_cast<std::size_t>(size));
    }
    const int error = SSL_get_error(m_ssl.get(), size);
    // WANT_READ means that more bytes are needed, and ZERO_RETURN that the peer has closed TLS;
    // both keep what was decrypted so far.
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_ZERO_RETURN) {
        Kelmar::Trace::Fail("TlsSession", TakeError());
        return std::nullopt;
    }
    return plain;
}

void TlsSession::Encrypt(std::string_view plain) {
    SSL_write(m_ssl.get(), plain.data(), static_cast<int>(plain.size()));
}

std::string TlsSession::TakeOutput() {
    BIO* const output = SSL_get_wbio(m_ssl.get());
    std::string bytes(BIO_ctrl_pending(output), '\0');
    BIO_read(output, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

}  // namespace BrelLegacy
