// The data-folder site run in-process on the library's server.
#include "SiteFixture.h"
#include "schoolserver/DataSite.h"
#include "schoolserver/UploadReceiver.h"

#include "core/request/RequestEnvelope.h"
#include "core/transfer/FileUploader.h"
#include "platform/foundation/Base64.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <regex>

namespace data_site_test {

namespace fs = std::filesystem;
using schoolserver::DataSite;
using schoolserver::SchoolServer;
using schoolserver::UploadReceiver;

// Seeds a data folder with canned replies, accounts and files, then checks what the running site
// answers over HTTP, what it logs and what it stores. The fixture's constructor writes the seeds
// before it calls start(), and the tests then go through webcall() or an httplib client of their
// own. Some tests add or replace files while the server runs and expect the change to count. The
// UploadReceiver and SchoolServer tests at the end need no folder.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A login reply without the device token a right login adds (random, so not compared), which must be there.
std::string withoutDeviceToken(const std::string& reply)
{
    // The leading comma is optional but goes with the token, so {'result':'1','deviceToken':'...'}
    // comes back as {'result':'1'} and can be compared as a whole.
    static const std::regex token(R"(,?'deviceToken':'[0-9a-f]{32}')");
    EXPECT_TRUE(std::regex_search(reply, token)) << reply;
    return std::regex_replace(reply, token, "");
}

class DataSiteTest : public SiteFixture {
protected:
    DataSiteTest()
    {
        writeFile(data / "webcall" / "getBooksByDomain.json", "{'books':[],'cover':'${base}/covers/'}");
        // The reply for a first parameter without a file of its own; the folder of the same name
        // holds the replies for particular ones, here 7.
        writeFile(data / "webcall" / "getLessonsByBookIdByOrder.json", "{'lessons':'any'}");
        writeFile(data / "webcall" / "getLessonsByBookIdByOrder" / "7.json", "{'lessons':'seven'}");
        writeFile(data / "accounts.json", R"({"accounts": [{"domainId": "d", "userName": "u", "password": "p1",
                                              "reply": "{'result':'1'}"}], "refused": "{'result':'0'}"})");
        writeFile(data / "files" / "covers" / "a.png", "cover");
        writeFile(root.path() / "secret.txt", "secret");
        start();
    }
};

TEST_F(DataSiteTest, RepliesByActionAndFirstParameterWithTheServersOwnAddress)
{
    EXPECT_EQ(webcall("getBooksByDomain", {}), "{'books':[],'cover':'" + server.baseUrl() + "/covers/'}");
    EXPECT_EQ(webcall("getLessonsByBookIdByOrder", {"7"}), "{'lessons':'seven'}");
    EXPECT_EQ(webcall("getLessonsByBookIdByOrder", {"8"}), "{'lessons':'any'}");
    // Joined to the action's folder this parameter would name webcall/getBooksByDomain.json, which
    // exists, so the general reply shows that it was not used as a path.
    EXPECT_EQ(webcall("getLessonsByBookIdByOrder", {"../getBooksByDomain"}), "{'lessons':'any'}");
    int status = 0;
    webcall("getSomethingElse", {}, &status);
    EXPECT_EQ(status, 404);
    const auto lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("not protected"), std::string::npos) << "a folder without an SMS sender says so at the start";
    EXPECT_EQ(lines[1], "getBooksByDomain 200");
}

TEST_F(DataSiteTest, LoginNeedsTheAccountsPassword)
{
    struct Case {
        std::vector<std::string> paras;
        const char* reply;
    };
    // In turn a wrong password, an unknown user, another domain and a missing password; the
    // refusal is the same for all four.
    for (const Case& c : {Case{{"d", "u", "p2"}, "{'result':'0'}"}, Case{{"d", "x", "p1"}, "{'result':'0'}"},
                          Case{{"e", "u", "p1"}, "{'result':'0'}"}, Case{{"d", "u"}, "{'result':'0'}"}})
        EXPECT_EQ(webcall("parloraLogin", c.paras), c.reply) << c.paras.size();
    EXPECT_EQ(withoutDeviceToken(webcall("parloraLogin", {"d", "u", "p1"})), "{'result':'1'}");
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("p1"), std::string::npos) << line;
}

TEST_F(DataSiteTest, ALoginReplyCarriesTheAccountsOwnImPasswordWhenItIsPlain)
{
    // Replaces the accounts while the server is running; the logins below expect the new ones
    // without a restart.
    writeFile(data / "accounts.json", R"({"accounts": [
        {"domainId": "d", "userName": "u", "password": "p1", "imPassword": "Im7xQ2", "reply": "{'result':'1'}"},
        {"domainId": "d", "userName": "v", "password": "p2", "imPassword": "a'b", "reply": "{'result':'1'}"},
        {"domainId": "d", "userName": "w", "password": "p3", "imPassword": "Im9", "reply": "{ }"}],
        "refused": "{'result':'0'}"})");
    EXPECT_EQ(withoutDeviceToken(webcall("parloraLogin", {"d", "u", "p1"})), "{'result':'1','imPassword':'Im7xQ2'}");
    // The replies quote their strings with ', so a'b would end the value early; the field is left
    // out and the login still succeeds.
    EXPECT_EQ(withoutDeviceToken(webcall("parloraLogin", {"d", "v", "p2"})), "{'result':'1'}")
        << "never one that could break the reply";
    // The empty object gets no comma before its first field, unlike u's reply above.
    EXPECT_EQ(withoutDeviceToken(webcall("parloraLogin", {"d", "w", "p3"})), "{ 'imPassword':'Im9'}");
    EXPECT_EQ(webcall("parloraLogin", {"d", "u", "p9"}), "{'result':'0'}");
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("Im7xQ2"), std::string::npos) << line;
}

TEST_F(DataSiteTest, FilesNeverComeFromOutsideTheirFolder)
{
    const fs::path files = data / "files";
    // The link's name lies in the folder but its target does not, so checking the name alone would
    // let it through.
    fs::create_symlink(root.path() / "secret.txt", files / "link.txt");
    EXPECT_TRUE(DataSite::fileBelow(files, "/covers/a.png"));
    // Besides the climbing names, a folder and a missing file are refused, and so is
    // /./covers/a.png, although it would lead to an existing file.
    for (const char* name : {"/../secret.txt", "covers/../../secret.txt", "/link.txt", "/covers", "/covers/b.png",
                             "covers\\..\\..\\secret.txt", "/./covers/a.png"})
        EXPECT_FALSE(DataSite::fileBelow(files, name)) << name;

    httplib::Client client("127.0.0.1", server.port());
    // Bytes 2 to the end of the five in "cover" are "ver", sent as partial content with status
    // 206.
    auto cover = client.Get("/covers/a.png", {{"Range", "bytes=2-"}});
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->status, 206);
    EXPECT_EQ(cover->body, "ver");
    auto escape = client.Get("/covers/%2e%2e/%2e%2e/secret.txt");
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->status, 404);
}

TEST_F(DataSiteTest, TheAboutPageIsAnHtmlPageOfItsOwn)
{
    httplib::Client client("127.0.0.1", server.port());
    auto about = client.Get(DataSite::kAboutPath);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->status, 200);
    EXPECT_EQ(about->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(about->body.find("<h1>Parlora</h1>"), std::string::npos);
}

TEST_F(DataSiteTest, ListeningSelfReportsAreKeptOneFileEach)
{
    for (const char* answer : {"A", "B"}) {
        int status = 0;
        EXPECT_EQ(webcall("submitAnswer", {"d", "42", "62", "3201", "0", answer}, &status), R"({"status":0})");
        EXPECT_EQ(status, 200);
    }
    std::ifstream first(data / "received" / "answers" / "1.json");
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string kept((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find(R"("3201","0","A"])"), std::string::npos) << kept;
    EXPECT_TRUE(fs::exists(data / "received" / "answers" / "2.json"));
}

TEST(UploadReceiverTest, SignatureIsTheUploadersAndPlainNamesAreChecked)
{
    // The receiver is passed the index and app code while the uploader's function is not; both
    // must still agree, even for an empty device.
    for (const char* device : {"AB-CD-EF-01-02-03", "00-00-00-00-00-00", ""})
        EXPECT_EQ(UploadReceiver::signature(FileUploader::kIndex, "2015-03-07 09:05:02", FileUploader::kAppCode,
                                            device, "K3Y"),
                  FileUploader::signature("2015-03-07 09:05:02", device, "K3Y"));
    for (const char* name : {"201537952.zip", "AB-CD-EF-01-02-03", "a_b.c"})
        EXPECT_TRUE(UploadReceiver::isPlainName(name)) << name;
    for (const char* name : {"", "..", ".hidden", "a/b", "a\\b", "a b", "x\n"})
        EXPECT_FALSE(UploadReceiver::isPlainName(name)) << name;
}

TEST(SchoolServerTest, APortInUseIsRefused)
{
    SchoolServer first;
    first.start();
    SchoolServer second;
    EXPECT_THROW(second.start(first.port()), std::runtime_error);
}

// A client still pointed at a stopped server must be refused, not served by whichever server took the port next.
TEST(SchoolServerTest, AStoppedServerKeepsItsPortRefusingUntilItGoes)
{
    int port = 0;
    {
        // The inner scope ends the stopped server's life: stop() alone keeps the port taken, and
        // destruction gives it up.
        SchoolServer stopped;
        stopped.start();
        port = stopped.port();
        stopped.stop();
        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Get("/webinterface/webcall.action");
        // The connection itself has to fail; a reply with an error status would mean that
        // something still listens.
        EXPECT_EQ(reply.error(), httplib::Error::Connection);
        SchoolServer other;
        EXPECT_THROW(other.start(port), std::runtime_error) << "no other server is given the port";
    }
    SchoolServer after;
    EXPECT_NO_THROW(after.start(port)) << "the port is free once the stopped server is gone";
}

}  // namespace data_site_test
