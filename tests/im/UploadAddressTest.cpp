// Which attachment links the client fetches: only files below the upload service's own address.

#include "platform/services/im/UploadAddress.h"
#include "platform/services/im/XmppSettings.h"

#include <gtest/gtest.h>

namespace uploadaddresstest {
namespace upload_address_test {

TEST(UploadAddressTest, OnlyFilesBelowTheServicesSchemeHostPortAndPathAreFetched)
{
    const auto address = svc::UploadAddress::parse("http://127.0.0.1:5280/file_share/");
    ASSERT_TRUE(address);
    const struct {
        const char* url;
        bool fetched;
    } cases[] = {
        {"http://127.0.0.1:5280/file_share/4f1c/attachment.jpg", true},
        {"HTTP://127.0.0.1:5280/file_share/4f1c/attachment.jpg", true},
        {"https://127.0.0.1:5280/file_share/4f1c/attachment.jpg", false},
        {"http://127.0.0.1/file_share/4f1c/attachment.jpg", false},
        {"http://127.0.0.1:5222/file_share/4f1c/attachment.jpg", false},
        {"http://127.0.0.1:15280/file_share/a.jpg", false},
        {"http://127.0.0.1:5280/admin", false},
        {"http://127.0.0.1:5280/file_share/", false},
        {"http://127.0.0.1:5280/file_shareX/a.jpg", false},
        {"http://127.0.0.1:5280/file_share/../admin", false},
        {"http://127.0.0.1:5280/file_share/%2e%2e/admin", false},
        {"http://127.0.0.1:5280/file_share/a%2Fb", false},
        {"http://127.0.0.1:5280/file_share/./a.jpg", false},
        {"http://127.0.0.1:5280/file_share/a.jpg?x=1", false},
        {"http://127.0.0.1:5280/file_share/a.jpg#top", false},
        {"http://lucy@127.0.0.1:5280/file_share/a.jpg", false},
        {"http://127.0.0.1:5280@evil.example/file_share/a.jpg", false},
        {"http://127.0.0.2:5280/file_share/a.jpg", false},
        {"http://169.254.169.254/latest/meta-data", false},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1:5280/file_share/a b.jpg", false},
        {"", false},
    };
    for (const auto& one : cases) EXPECT_EQ(address->contains(one.url), one.fetched) << one.url;
}

TEST(UploadAddressTest, ADefaultPortCountsAsWrittenAndAnUnreadableServiceAllowsNothing)
{
    const auto secure = svc::UploadAddress::parse("https://files.example/upload");
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->contains("https://files.example:443/upload/a.jpg"));
    EXPECT_TRUE(secure->contains("https://FILES.example/upload/a.jpg"));
    EXPECT_FALSE(secure->contains("https://files.example/uploads/a.jpg")) << "the prefix ends at a slash";

    for (const char* unreadable : {"", "127.0.0.1:5280/file_share/", "ftp://127.0.0.1/x/", "http://:80/x/", "http://h:99999/x/"})
        EXPECT_FALSE(svc::UploadAddress::parse(unreadable)) << unreadable;
    svc::XmppSettings settings;
    settings.uploadUrl = "not an address";
    EXPECT_FALSE(settings.isUploadFile("http://127.0.0.1:5280/file_share/a.jpg"));
}

}  // namespace upload_address_test
} // namespace uploadaddresstest
