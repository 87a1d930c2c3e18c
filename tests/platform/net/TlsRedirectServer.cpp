/*
 * A small https server on the loopback address for redirect tests: "/final" gets the body
 * "secure", any other path a 302 to the location given at construction. The constructor makes a
 * self-signed certificate, writes it out for clients to trust, opens the listener and only then
 * starts the serving thread. That thread takes one connection at a time and sends at most one
 * reply on each. The destructor ends the thread before it releases the socket and the TLS context
 * the thread works with.
 */
#include "platform/net/TlsRedirectServer.h"
#include "support/LoopbackListener.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    // The certificate stands as both issuer and subject, because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        throw std::runtime_error("cannot make a certificate extension");
    // Adds a copy at the end (-1), so the extension made here still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// The path of "GET /path HTTP/1.1".
std::string requestPath(const std::string& head)
{
    const std::size_t start = head.find(' ');
    // For "GET /final HTTP/1.1" the spaces are at 3 and 10, which gives substr(4, 6), "/final".
    // Without a first space, npos is passed on as the end and the path comes out empty.
    const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
    return end == std::string::npos ? std::string() : head.substr(start + 1, end - start - 1);
}

}  // namespace

TlsRedirectServer::TlsRedirectServer(std::string location, const std::filesystem::path& folder)
    : location_(std::move(location)), certificateFile_(folder / "authority.pem")
{
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test
    // Has to come before the thread starts, since answer() takes its TLS sessions from context_.
    makeCertificate();
    const LoopbackListener listener = LoopbackListener::open("the https server");
    listener_ = listener.socket;
    port_ = listener.port;
    thread_ = std::thread([this] { serve(); });
}

TlsRedirectServer::~TlsRedirectServer()
{
    // Set before the shutdown, so that the thread finds the flag when its accept fails and leaves
    // the loop.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);  // wakes the accept
    // The thread uses the listener and the context, so both are released only after it has ended.
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(context_);
}

std::string TlsRedirectServer::url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void TlsRedirectServer::makeCertificate()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    if (!key || !certificate)
        throw std::runtime_error("cannot make a key");
    X509* cert = certificate.get();
    // Version numbers count from zero: 2 means X.509 version 3, the one that has extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a clock that is slightly behind does not
    // reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // Signed last, as the signature covers the fields and extensions set above.
    if (X509_sign(cert, key.get(), EVP_sha256()) == 0)
        throw std::runtime_error("cannot sign the certificate");

    std::FILE* file = std::fopen(certificateFile_.c_str(), "w");
    // The close is checked too, since buffered bytes may fail to reach the disk only then. The key
    // is not written; it stays in memory.
    if (!file || PEM_write_X509(file, cert) != 1 || std::fclose(file) != 0)
        throw std::runtime_error("cannot write the certificate");
    context_ = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and the key, so the local owners may
    // let go of theirs on return.
    if (!context_ || SSL_CTX_use_certificate(context_, cert) != 1 || SSL_CTX_use_PrivateKey(context_, key.get()) != 1)
        throw std::runtime_error("cannot set up TLS");
}

void TlsRedirectServer::serve()
{
    while (!stopping_) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

void TlsRedirectServer::answer(int connection)
{
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, connection);
    // A client that rejects the certificate fails the handshake and gets no reply; the session is
    // still freed below.
    if (SSL_accept(ssl) == 1) {
        std::string head;
        char buffer[4096];
        // The head may come in several pieces, so reading goes on to the blank line. The size
        // check comes before each read, so the head can pass 65536 by at most 4095 bytes.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const int read = SSL_read(ssl, buffer, sizeof buffer);
            if (read <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(read));
        }
        const std::string reply =
            requestPath(head) == "/final"
                ? "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure"
                : "HTTP/1.1 302 Found\r\nLocation: " + location_ + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        SSL_shutdown(ssl);
    }
    // Frees the session but leaves the socket open, as SSL_set_fd does not hand over its
    // ownership; serve() closes it.
    SSL_free(ssl);
}
