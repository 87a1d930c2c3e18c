// The local school server's quick registration with an IM registrar: the new pupil's IM account is made on a
// real prosody with a password of its own, which the account keeps and the IM server accepts.

#include "platform/foundation/RunLoop.h"
#include "schoolserver/AccountSite.h"
#include "schoolserver/AccountStore.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/im/ProsodyServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quick_registration_im_test {

using nlohmann::json;

class QuickRegistrationImTest : public ::testing::Test {
protected:
    QuickRegistrationImTest()
    {
        testsupport::writeFile(data.path() / "accounts.json", R"({"accounts": [], "refused": "{'result':0}"})");
        fnd::RunLoop::setMain(loop);
    }
    ~QuickRegistrationImTest() override { fnd::RunLoop::setMain(nullptr); }

    json quickRegister(const std::string& domain, const std::string& user)
    {
        schoolserver::SchoolServer::Request request;
        request.action = "quickRegister";
        request.paras = {domain, user, "login-pw1", "13912345678"};
        return json::parse(site.answer(request).body);
    }
    json storedAccounts() { return schoolserver::AccountStore(data.path()).load().value().at("accounts"); }

    // Whether the IM server lets `user` in with `password`.
    bool signsIn(const std::string& user, const std::string& password)
    {
        auto transport = prosody->makeTransport();
        std::optional<std::optional<svc::ImError>> outcome;
        transport->connect(user, password, [&](std::optional<svc::ImError> error) { outcome = error; });
        EXPECT_TRUE(loop->runUntil([&] { return outcome.has_value(); }, testsupport::kPatience));
        return outcome && !*outcome;
    }

    std::shared_ptr<testsupport::ProsodyServer> prosody = testsupport::ProsodyServer::start();
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>();
    TempDir data{"parlora-quick-im"};
    std::vector<std::string> log;
    schoolserver::AccountSite site{data.path(), [this](const std::string& line) { log.push_back(line); },
                                   std::make_shared<const schoolserver::ImRegistrar>(prosody->configFile(),
                                                                                     prosody->settings().domain)};
};

TEST_F(QuickRegistrationImTest, TheNewPupilsImAccountTakesItsOwnFreshPassword)
{
    ASSERT_EQ(quickRegister("parlora", "lei").value("studentId", 0), 2001);
    ASSERT_EQ(quickRegister("parlora", "mei").value("studentId", 0), 2002);
    const json accounts = storedAccounts();
    const std::string lei = accounts.at(0).value("imPassword", ""), mei = accounts.at(1).value("imPassword", "");
    EXPECT_EQ(lei.size(), 16u);
    EXPECT_NE(lei, mei) << "no shared IM password";
    EXPECT_TRUE(signsIn("parlora_2001", lei));
    EXPECT_FALSE(signsIn("parlora_2002", lei)) << "each pupil only with its own";
    for (const auto& line : log) EXPECT_EQ(line.find(lei), std::string::npos) << "never logged";
}

TEST_F(QuickRegistrationImTest, ADomainThatIsNoPlainNameMakesNoAccountAtAll)
{
    EXPECT_EQ(quickRegister("parlora --help", "lei").value("result", 0), -1);
    EXPECT_EQ(quickRegister("x@evil", "lei").value("result", 0), -1);
    EXPECT_TRUE(storedAccounts().empty()) << "no school account without its IM account";
}

}  // namespace quick_registration_im_test
