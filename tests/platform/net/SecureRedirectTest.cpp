/*
 * Checks that a redirect received over https is not followed to plain http, first for a curl
 * handle set up by EasyOptions, then for net::HttpClient. Each test runs a plain FileServer and
 * two TlsRedirectServers, one pointing at the plain server and one at its own "/final". The first
 * fetch must fail with no request recorded by the plain server. The second must succeed, which
 * shows that the failure came from the change of scheme and not from the certificate or from
 * redirects as such.
 */
#include "platform/net/EasyOptions.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TlsRedirectServer.h"
#include "schoolserver/FileServer.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace secure_redirect_test {

struct Fetched {
    CURLcode code = CURLE_OK;
    std::string body;
};

// Write callback for curl; body is the string given as CURLOPT_WRITEDATA. It has to return the
// full byte count, since curl takes any other number as a failed write and ends the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A transfer set up as every file transfer is, trusting the test server's own authority.
Fetched fetch(const std::string& url, const std::filesystem::path& authority)
{
    net::EasyOptions::initialiseLibrary();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    Fetched fetched;
    net::EasyOptions::apply(easy.get(), url, std::chrono::seconds(10), nullptr);
    // Set after apply(), because a later curl_easy_setopt replaces an earlier value. Only the
    // authority changes here; the certificate is still checked against it.
    curl_easy_setopt(easy.get(), CURLOPT_CAINFO, authority.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &fetched.body);
    fetched.code = curl_easy_perform(easy.get());
    return fetched;
}

TEST(SecureRedirectTest, RedirectFromHttpsStaysOnHttps)
{
    TempDir folder;
    schoolserver::FileServer plain;
    plain.start();
    schoolserver::FileServer::File file;
    // Differs from the "secure" that "/final" sends, so the body tells which server answered.
    file.bytes = "plain bytes";
    plain.setFile("/plain", file);

    TlsRedirectServer downgrading(plain.baseUrl() + "/plain", folder.path());
    const Fetched refused = fetch(downgrading.url("/start"), downgrading.certificateFile());
    // The code curl gives when a redirect leads to a scheme the handle does not allow; a
    // certificate or connection problem would show another one.
    EXPECT_EQ(refused.code, CURLE_UNSUPPORTED_PROTOCOL) << curl_easy_strerror(refused.code);
    EXPECT_NE(refused.body, "plain bytes");
    EXPECT_TRUE(plain.requests().empty()) << "the plain server must never be asked";

    // Created only after the first fetch: both servers write their certificate to the same
    // authority.pem in this folder, so this one replaces the file the first fetch relied on. The
    // location has no host, so it resolves against the https address that was asked.
    TlsRedirectServer secure("/final", folder.path());
    const Fetched followed = fetch(secure.url("/start"), secure.certificateFile());
    EXPECT_EQ(followed.code, CURLE_OK) << curl_easy_strerror(followed.code);
    EXPECT_EQ(followed.body, "secure");
    plain.stop();
}

// The webcall path (the one that carries the password) keeps to https as the file transfers do.
TEST(SecureRedirectTest, WebcallRedirectFromHttpsStaysOnHttps)
{
    TempDir folder;
    fnd::test::VirtualMainLoop main;
    schoolserver::FileServer plain;
    plain.start();
    schoolserver::FileServer::File file;
    file.bytes = "plain bytes";
    plain.setFile("/plain", file);
    net::HttpClient client;
    // Fetches once from the given server and returns the reply and the error, of which one is set
    // after a report. The handlers refer to locals of this call, so it runs the loop until one of
    // them has been called.
    auto fetchOver = [&](const TlsRedirectServer& server) {
        std::optional<net::HttpResponse> response;
        std::optional<net::HttpError> error;
        net::HttpRequest request;
        request.url = server.url("/start?msg=the-password-envelope");
        request.trustedAuthorities = server.certificateFile().string();
        net::HttpClient::Handlers handlers;
        handlers.completed = [&](net::HttpResponse reply) { response = std::move(reply); };
        handlers.failed = [&](net::HttpError failure) { error = std::move(failure); };
        client.start(std::move(request), std::move(handlers));
        EXPECT_TRUE(main.loop->runUntil([&] { return response || error; }, testsupport::kPatience));
        return std::make_pair(response, error);
    };

    TlsRedirectServer downgrading(plain.baseUrl() + "/plain", folder.path());
    const auto [refusedReply, refused] = fetchOver(downgrading);
    EXPECT_TRUE(refused) << "the redirect to http is not followed";
    EXPECT_FALSE(refusedReply && refusedReply->body == "plain bytes");
    EXPECT_TRUE(plain.requests().empty()) << "the plain server must never be asked";

    // As above, this overwrites the shared authority.pem, so the downgrading fetch has to be
    // finished by now.
    TlsRedirectServer secure("/final", folder.path());
    const auto [followed, failure] = fetchOver(secure);
    ASSERT_TRUE(followed) << (failure ? failure->message : std::string());
    EXPECT_EQ(followed->body, "secure");
    plain.stop();
}

}  // namespace secure_redirect_test
