/*
 * Opens secure WebSocket connections to a small server inside the test and compares the journal of
 * delegate calls with what should have happened. The fixture is the delegate itself: once open it
 * sends m_greeting, the server echoes it, and the first message makes the client close. Exchange
 * runs one such round and returns its events, with the server on a second thread. Refusals before
 * any connection are checked on init alone.
 */
#include <future>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gmock/gmock.h>
#include <openssl/pem.h>

#include "platform/engine/Settings.h"
#include "platform/engine/net/WebSocket.h"
#include "tests/support/Journal.h"
#include "tests/support/TempFolder.h"

namespace morva {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using testing::ElementsAre;

// Serves one connection over TLS, with a self-signed certificate for "localhost", and echoes a message as binary.
class WebSocketTest : public testing::Test, public WebSocket::Delegate {
protected:
    WebSocketTest() {
        const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
        X509_NAME* name = X509_get_subject_name(certificate.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                   -1, 0);
        // Issuer and subject are the same and the certificate's own key signs it, so the client
        // can trust it only by being given this very certificate as its CA file.
        X509_set_issuer_name(certificate.get(), name);
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
        X509_set_pubkey(certificate.get(), key.get());
        // Signing comes last because the signature covers the names, the dates and the public key
        // set above.
        X509_sign(certificate.get(), key.get(), EVP_sha256());
        SSL_CTX_use_certificate(m_tls.native_handle(), certificate.get());
        SSL_CTX_use_PrivateKey(m_tls.native_handle(), key.get());
        // The file is closed when the constructor ends, so the PEM text is complete before a
        // client reads it.
        const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(m_caFile.c_str(), "w"), BIO_free);
        PEM_write_bio_X509(file.get(), certificate.get());
    }

    test::Journal::Lines Exchange(const std::string& host, const std::string& caFile) {
        // The future of std::async waits in its destructor, so Exchange does not return before
        // Serve has ended. The acceptor has been listening since construction, and a client may
        // connect before accept is reached.
        const auto served = std::async(std::launch::async, [this] { Serve(); });
        // Stored before init, because onOpen and onMessage use m_socket.
        m_socket = std::make_unique<WebSocket>();
        const std::string url = "wss://" + host + ":" + std::to_string(m_acceptor.local_endpoint().port());
        EXPECT_TRUE(m_socket->init(*this, url, nullptr, caFile));
        EXPECT_TRUE(test::WaitUntil([this] { return m_events.Has("close"); }));
        return m_events.Take(0);
    }

    void Serve() {
        boost::beast::websocket::stream<asio::ssl::stream<tcp::socket>, false> stream(m_acceptor.accept(), m_tls);
        boost::system::error_code error;
        // A client that rejects the certificate makes the handshake fail; Serve then just returns,
        // and the client reports the error.
        if (!stream.next_layer().handshake(asio::ssl::stream_base::server, error)) {
            boost::beast::flat_buffer message;
            stream.accept();
            stream.read(message);
            stream.binary(true);
            stream.write(message.data());
            // Waits for the client's close. The error code takes the end of the connection, which
            // would otherwise be thrown.
            stream.read(message, error);
        }
    }

    void onOpen() override { m_socket->send(m_greeting); }
    void onClose() override { m_events.Add("close"); }
    void onError(WebSocket::ErrorCode) override { m_events.Add("error"); }

    void onMessage(const WebSocket::Data& data) override {
        m_events.Add(data.bytes, data.isBinary);
        m_socket->close();
    }

    const test::TempFolder m_folder;
    const std::string m_caFile = m_folder.Path("ca.pem");
    asio::io_context m_context;
    asio::ssl::context m_tls{asio::ssl::context::tls_server};
    // Port 0 lets the system choose a free port, which Exchange reads back for the URL.
    tcp::acceptor m_acceptor{m_context, {asio::ip::address_v4::loopback(), 0}};
    test::Journal m_events;
    std::unique_ptr<WebSocket> m_socket;
    std::string m_greeting = "hello";  // which the server echoes
};

TEST_F(WebSocketTest, OpensOnlyToATrustedCertificateOfThatHost) {
    EXPECT_THAT(Exchange("localhost", m_caFile), ElementsAre("hello|1", "close"));
    // Without the CA file nothing vouches for the certificate. In the next line it is trusted, but
    // it was made out to localhost and not to the address.
    EXPECT_THAT(Exchange("localhost", ""), ElementsAre("error", "close"));
    EXPECT_THAT(Exchange("127.0.0.1", m_caFile), ElementsAre("error", "close"));
}

TEST_F(WebSocketTest, AMessageLongerThanTheLimitEndsTheConnection) {
    Settings::set("websocket.maxMessageBytes", "5");
    // hello is exactly 5 bytes and passes; hello! has 6 and fails.
    EXPECT_THAT(Exchange("localhost", m_caFile), ElementsAre("hello|1", "close"));
    m_greeting = "hello!";
    EXPECT_THAT(Exchange("localhost", m_caFile), ElementsAre("error", "close"));
    // Settings outlive the test, so the limit is taken back.
    Settings::reset();
}

TEST_F(WebSocketTest, RefusesOtherUrls) {
    // In turn: a scheme that is not a WebSocket's, no host before the port, and a line break that
    // would put a header of its own into the opening request.
    for (const char* url : {"http://localhost/", "ws://:80/", "ws://localhost/\r\nHeader: x"}) {
        EXPECT_FALSE(WebSocket().init(*this, url)) << url;
    }
}

}  // namespace
}  // namespace morva
