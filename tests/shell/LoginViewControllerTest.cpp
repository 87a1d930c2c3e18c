// The login screen: the directory chain, the validation popups, the login at the chosen school, its
// refusals and failures, the parent-phone lookup, the guest login and the remembered names.
#include "LoginScreenTest.h"

#include "core/Book.h"
#include "core/ImCredentials.h"
#include "core/LoginTokens.h"
#include "core/request/InfomationLoader.h"
#include "core/Student.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "shell/ForcedLogoutHandler.h"
#include "shell/LoginDirectory.h"
#include "shell/LoginNameList.h"
#include "shell/MobileViewController.h"
#include "shell/RegisterViewController.h"
#include "support/TableDriver.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace shelltest {
namespace login_view_controller_test {

using L = LoginViewController;

// The account fields a login or lookup may change, as one comparable text.
std::string accountText(const AppInfo& info)
{
    // The order of the fields is the contract here: expected strings in the tests spell it out by
    // hand. An empty field leaves only its bar, so an account without school type and domain type
    // ends in two bars, as in "13800000000||". autoLogin is not part of the text, so a change to
    // it does not show in a comparison.
    return std::to_string(info.userId) + "|" + info.userName + "|" + info.realName + "|" + info.passWord + "|" +
           info.domainId + "|" + info.domainName + "|" + info.schoolUrl + "|" + info.classId + "|" +
           info.parentsTelephone + "|" + info.schoolType + "|" + info.domainType;
}

// Adds one complete login to the fixture, from a new screen to the school's answer. A test can
// call loginAt several times: each call builds its own screen and navigation controller, while the
// account, the remembered names and the server's request list carry over from the call before.
class LoginViewControllerTest : public LoginScreenTest {
protected:
    // Logs in at the real school of `schoolRow` with the given reply from that school's server.
    void loginAt(int schoolRow, schoolserver::SchoolServer& school, const std::string& reply)
    {
        // The answer must be in place before the tap on "登录", because the school may be asked as
        // soon as the tap is handled.
        school.setReply("parloraLogin", {200, reply});
        show();
        chooseRealSchool(schoolRow);
        type(screen->userField(), "lily");
        type(screen->pwdField(), "pw1");
        ASSERT_TRUE(driver().tap("登录"));
        // With school B this waits for the login itself, provided its request list was empty
        // before. With server() the three directory requests already satisfy the count, because
        // that server is also the central one, and settleReplies() below does the waiting.
        // Repeated logins at school B therefore clear its requests first.
        ASSERT_TRUE(waitForRequests(school, 1));
        ASSERT_TRUE(settleReplies());
    }
};

// Picks row 1 at each level, so the ids sent can be traced to the fixture's lists: row 1 of the
// cities is 岳阳 with id 12, and row 1 of the districts is 天心区 with id 6. An id taken from row 0 or
// from the wrong list would show at once.
TEST_F(LoginViewControllerTest, TheDirectoryChainAsksTheCentralServerLevelByLevel)
{
    show();
    choose(L::kProvinceLevel, 1);
    ASSERT_TRUE(waitForRequests(server(), 1));
    EXPECT_EQ(server().requests()[0].site, schoolserver::SchoolServer::Site::Central);
    EXPECT_EQ(server().requests()[0].action, "getCities");
    EXPECT_EQ(server().requests()[0].paras, nlohmann::json({"66"}));
    ASSERT_TRUE(settleReplies());
    EXPECT_EQ(title(L::kProvinceLevel), "北京");
    // A level's label and its button's title take turns: the label hides once the button carries a
    // choice and stays visible while the level is still open. The city has its list by now but no
    // choice, so its label is still shown.
    EXPECT_TRUE(screen->levelLabel(L::kProvinceLevel).isHidden());
    EXPECT_FALSE(screen->levelLabel(L::kCityLevel).isHidden());
    EXPECT_EQ(screen->cities(), (std::vector<std::string>{"长沙", "岳阳"}));

    choose(L::kCityLevel, 1);
    ASSERT_TRUE(waitForRequests(server(), 2));
    EXPECT_EQ(server().requests()[1].action, "getDistrictByCity");
    EXPECT_EQ(server().requests()[1].paras, nlohmann::json({"12"}));
    ASSERT_TRUE(settleReplies());
    EXPECT_EQ(title(L::kCityLevel), "岳阳");

    choose(L::kDistrictLevel, 1);
    ASSERT_TRUE(waitForRequests(server(), 3));
    EXPECT_EQ(server().requests()[2].action, "getDomainsByDistrict");
    // The school request carries two ids, the city first and then the district, whereas the steps
    // before it send one.
    EXPECT_EQ(server().requests()[2].paras, nlohmann::json({"12", "6"}));
    ASSERT_TRUE(settleReplies());
    EXPECT_EQ(title(L::kDistrictLevel), "天心区");
    EXPECT_EQ(screen->schools(), (std::vector<std::string>{"第一小学", "第二小学"}));

    choose(L::kSchoolLevel, 1);
    EXPECT_EQ(title(L::kSchoolLevel), "第二小学");
    for (Level level : {L::kProvinceLevel, L::kCityLevel, L::kDistrictLevel, L::kSchoolLevel}) {
        // The index is the wheel row that was confirmed, counted from 0. The buttons are enabled
        // again because the last sheet has closed; while a sheet is up they are all disabled, as
        // the end of this test checks.
        EXPECT_EQ(screen->levelIndex(level), 1) << level;
        EXPECT_TRUE(button(level).isEnabled()) << level;
    }
    EXPECT_FALSE(screen->pickView());

    // A new province clears the levels below it.
    ASSERT_TRUE(driver().tap(button(L::kProvinceLevel)));
    // The tap alone does the clearing, before a row is confirmed in the new sheet. An index of -1
    // marks a level without a choice, as 0 is a valid row.
    EXPECT_EQ(title(L::kCityLevel), "");
    EXPECT_EQ(screen->levelIndex(L::kSchoolLevel), -1);
    EXPECT_TRUE(screen->schools().empty());
    for (Level level : {L::kProvinceLevel, L::kCityLevel, L::kDistrictLevel, L::kSchoolLevel})
        EXPECT_FALSE(button(level).isEnabled()) << "the sheet is up: " << level;
}

TEST_F(LoginViewControllerTest, ThePseudoProvinceSendsNothingAndOffersTheFiveFixedSchools)
{
    show();
    choose(L::kProvinceLevel, std::nullopt);  // "完成" with the wheel unturned: row 0
    // Confirming the pseudo-province fills the city and the district with the same title, so only
    // the school is left to choose.
    EXPECT_EQ(title(L::kProvinceLevel), "Parlora");
    EXPECT_EQ(title(L::kCityLevel), "Parlora");
    EXPECT_EQ(title(L::kDistrictLevel), "Parlora");
    EXPECT_FALSE(screen->levelLabel(L::kSchoolLevel).isHidden());

    ASSERT_TRUE(driver().tap(button(L::kCityLevel)));
    EXPECT_FALSE(screen->pickView()) << "the city button only disables itself";
    EXPECT_FALSE(button(L::kCityLevel).isEnabled());

    ASSERT_TRUE(driver().tap(button(L::kSchoolLevel)));
    ASSERT_TRUE(screen->pickView());
    EXPECT_EQ(screen->pickView()->listArray(),
              (std::vector<std::string>{"演示域", "Parlora小学演示域", "Parlora中小学", "教师", "Parlora"}));
    ASSERT_TRUE(driver().tap(screen->pickView()->doneButton()));
    EXPECT_EQ(title(L::kSchoolLevel), "演示域");
    // The condition never becomes true, so this simply lets the event loop run for 0.2 seconds. A
    // request sent by mistake gets time to reach the server before the list is checked for
    // emptiness.
    driver().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(LoginViewControllerTest, EmptyListsResetTheLevelsAndAnEmptySchoolListSaysSo)
{
    // Replaces the fixture's two schools with an empty list. The cities and districts still answer
    // as usual, so the chain gets as far as the school button before it finds nothing to offer.
    server().setReply("getDomainsByDistrict", {200, "{'info':[]}"});
    show();
    choose(L::kProvinceLevel, 1);
    ASSERT_TRUE(settleReplies());
    choose(L::kCityLevel, std::nullopt);
    ASSERT_TRUE(settleReplies());
    choose(L::kDistrictLevel, std::nullopt);
    ASSERT_TRUE(settleReplies());
    ASSERT_TRUE(driver().tap(button(L::kSchoolLevel)));
    EXPECT_FALSE(screen->pickView());
    // The entry begins with a bar because alertTexts() joins title and message, and this popup has
    // no title.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"|该地区暂无服务。"}));
    // The reset reaches all four levels, the province included, although three of them had a valid
    // choice. The pupil starts again from the top.
    for (Level level : {L::kProvinceLevel, L::kCityLevel, L::kDistrictLevel, L::kSchoolLevel}) {
        EXPECT_EQ(title(level), "") << level;
        EXPECT_FALSE(screen->levelLabel(level).isHidden()) << level;
    }
    EXPECT_TRUE(screen->cities().empty());
}

TEST_F(LoginViewControllerTest, ValidationPopupsCloseAfterTheirTimeAndOpenTheFirstMissingLevel)
{
    show();
    ASSERT_TRUE(driver().tap("登录"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"|请选择学校信息。"}));
    // The clock steps bracket two moments. The popup is still up at 1.4 seconds and gone at 1.6;
    // the picker is absent at 2.4 and present at 2.7. The later waits of 2.6 seconds in this file
    // rely on the picker having opened by then.
    driver().advance(1.4);
    EXPECT_TRUE(driver().topAlert());
    driver().advance(0.2);
    EXPECT_FALSE(driver().topAlert());
    driver().advance(0.8);
    EXPECT_FALSE(screen->pickView());
    driver().advance(0.3);
    ASSERT_TRUE(screen->pickView());
    EXPECT_EQ(screen->tableViewType(), L::kProvinceLevel);
    EXPECT_EQ(screen->pickView()->listArray().front(), "Parlora");
    // Confirming without turning the wheel takes row 0, the pseudo-province, which also fills the
    // city and the district. The next tap on "登录" therefore finds the school as the first missing
    // level.
    ASSERT_TRUE(driver().tap(screen->pickView()->doneButton()));

    // With the pseudo-province only the school counts, then the fields.
    struct Case {
        std::string user, password, message;
    };
    ASSERT_TRUE(driver().tap("登录"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"|请选择学校信息。"}));
    driver().advance(2.6);
    ASSERT_TRUE(screen->pickView());
    EXPECT_EQ(screen->tableViewType(), L::kSchoolLevel);
    ASSERT_TRUE(driver().tap(screen->pickView()->doneButton()));
    // The order of the checks shows in the messages: with both fields empty there is one message
    // for the two together, and only a single empty field is named. The school is already chosen
    // here, since a missing school would be reported first.
    for (const Case& c : {Case{"", "", "请输入用户信息。"}, Case{"", "pw", "请输入您的用户名。"},
                          Case{"lily", "", "请输入您的密码。"}}) {
        SCOPED_TRACE(c.message);
        type(screen->userField(), c.user);
        type(screen->pwdField(), c.password);
        ASSERT_TRUE(driver().tap("登录"));
        EXPECT_EQ(alertTexts(), (std::vector<std::string>{"|" + c.message}));
        // 1.6 seconds is past the popup's closing time. Without this step the next case would find
        // two alerts in the list instead of its own.
        driver().advance(1.6);
    }
    EXPECT_TRUE(screen->pwdField().isEditing()) << "the password popup focuses the password field";
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(LoginViewControllerTest, AMissingCityOpensTheCityPickerAfterThePopup)
{
    show();
    choose(L::kProvinceLevel, 1);
    ASSERT_TRUE(settleReplies());
    ASSERT_TRUE(driver().tap("登录"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"|请选择学校信息。"}));
    // The province pick has already fetched the cities, so once the popup is gone the picker can
    // open with both of them. The province is set, which makes the city the first missing level.
    driver().advance(2.6);
    ASSERT_TRUE(screen->pickView());
    EXPECT_EQ(screen->pickView()->listArray(), (std::vector<std::string>{"长沙", "岳阳"}));
}

// Follows one accepted login through all it leaves behind: the request, the account, the saved
// choice and lists, the remembered names, the IM login and the navigation stack. School A is used,
// so the login lands on the same fake server that answered the directory.
TEST_F(LoginViewControllerTest, ALoginGoesToTheChosenSchoolAndWritesTheWholeAccount)
{
    DataSource::sharedDataSource()->userNames["schoolA"] = {"ann", "bob", "cy"};
    loginAt(0, server(),
            "{'result':0,'userId':'31','alias':'lily','realName':'Lily','domain':'schoolA','domainName':'第一小学',"
            "'parentsTelephone':'13800000000','cls':'301'}");
    const auto requests = server().requests();
    // The login is not the first entry in the list: the same server also recorded the three
    // directory requests. It is therefore looked up by its action, and the site checked below
    // tells the school's endpoint from the central one.
    const auto found = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.action == "parloraLogin"; });
    ASSERT_NE(found, requests.end());
    const auto login = *found;
    EXPECT_EQ(login.site, schoolserver::SchoolServer::Site::School);
    EXPECT_EQ(login.action, "parloraLogin");
    EXPECT_EQ(login.paras, nlohmann::json({"schoolA", "lily", "pw1"}));
    EXPECT_EQ(login.envelope.value("salt1", ""), "schoolA");

    const AppInfo& info = account();
    // The values come from three places. The typed password is kept, the school's address comes
    // from the directory entry that was chosen, and the rest comes from the reply, where 'alias'
    // becomes userName, 'cls' becomes classId and the text '31' becomes the number 31.
    EXPECT_EQ(accountText(info), "31|lily|Lily|pw1|schoolA|第一小学|" + server().baseUrl() + "|301|13800000000||")
        << "the reply's missing school and domain types are cleared";
    const auto choice = fnd::UserDefaults::standard()->value(L::kChoiceKey).asDictionary();
    EXPECT_EQ(choice.at("province").toString(), "北京");
    EXPECT_EQ(choice.at("school").toString(), "第一小学");
    // chooseRealSchool() leaves the city wheel unturned, which counts as row 0, and school row 0
    // was passed in. The rows are saved next to the names so that a later screen can restore both.
    EXPECT_EQ(choice.at("cityIndex").toString(), "0");
    EXPECT_EQ(choice.at("schoolIndex").toString(), "0");
    auto data = DataSource::sharedDataSource();
    // The whole lists are kept, not just the chosen entries. A later login screen can then show
    // the restored choice together with its lists.
    EXPECT_EQ(data->lastCities.size(), 2u);
    EXPECT_EQ(data->lastDistricts.size(), 2u);
    EXPECT_EQ(data->lastSchools.size(), 2u);
    // The new name goes to the front and the list stays at three entries: with "ann", "bob" and
    // "cy" stored, "lily" pushes out "cy", the last one.
    EXPECT_EQ(data->userNames["schoolA"], (std::vector<std::string>{"lily", "ann", "bob"}));
    // The IM user name is the school id and the user id joined by an underscore, so pupils with
    // the same number at two schools stay apart.
    EXPECT_EQ(im->calls.front(), "login schoolA_31");
    ASSERT_EQ(navigation->viewControllers().size(), 1u) << "the login screen leaves the stack: no back leads to it";
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SideMenuController>(navigation->viewControllers().back()));
}

// Three logins in a row, two at school A and one at school B, check that an IM password stays with
// its own pupil. Afterwards the files under the home directory and the captured log lines are
// searched for the passwords as plain text.
TEST_F(LoginViewControllerTest, EachPupilSignsInToImWithTheImPasswordOfItsOwnLoginReplyKeptOnlyAsASecret)
{
    std::vector<std::string> logged;
    // At Debug level the sink also receives the most detailed lines, so the search below covers
    // them too.
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view tag, std::string_view line) {
        logged.push_back(std::string(tag) + ": " + std::string(line));
    });
    loginAt(0, server(), "{'result':0,'userId':'31','alias':'lily','domain':'schoolA','imPassword':'im-lily-5x'}");
    EXPECT_EQ(im->lastUserName, "schoolA_31");
    EXPECT_EQ(im->lastPassword, "im-lily-5x");
    loginAt(1, schoolB, "{'result':0,'userId':'32','alias':'tom','domain':'schoolB','imPassword':'im-tom-9q'}");
    EXPECT_EQ(im->lastUserName, "schoolB_32");
    EXPECT_EQ(im->lastPassword, "im-tom-9q");
    // Amy is at the same school as Lily but her reply has no IM password. Getting the fallback
    // here shows that neither Lily's password nor the last one used, Tom's, is carried over to
    // her.
    loginAt(0, server(), "{'result':0,'userId':'33','alias':'amy','domain':'schoolA'}");
    EXPECT_EQ(im->lastPassword, "8097301") << "no IM password in the reply: the configured fallback";
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns. A failed ASSERT inside loginAt() only leaves that helper, which means this line
    // still runs in that case.
    fnd::Log::setSink({});
    fnd::Log::setLevel(fnd::Log::Level::Info);

    auto secrets = fnd::SecretStore::standard();
    EXPECT_EQ(secrets->get(ImCredentials::secretKey("schoolA_31")), "im-lily-5x");
    EXPECT_EQ(secrets->get(ImCredentials::secretKey("schoolB_32")), "im-tom-9q");
    // Walks through the regular files under the home directory at any depth, leaving out
    // secrets.json. The files are read as raw bytes, so a password embedded in a binary file would
    // be found as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
        if (!entry.is_regular_file() || entry.path().filename() == "secrets.json") continue;
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        for (const char* password : {"im-lily-5x", "im-tom-9q"})
            EXPECT_EQ(bytes.str().find(password), std::string::npos) << entry.path() << " holds an IM password";
    }
    for (const auto& line : logged)
        for (const char* password : {"im-lily-5x", "im-tom-9q"})
            EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// The school's token for this device is kept as a secret of the account (never in a file of the home or a log) and
// goes with the account's next login, so the school knows the device the pupil signed in on before.
TEST_F(LoginViewControllerTest, TheDeviceTokenOfALoginGoesWithTheAccountsNextLogin)
{
    std::vector<std::string> logged;
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view tag, std::string_view line) {
        logged.push_back(std::string(tag) + ": " + std::string(line));
    });
    const std::string reply = "{'result':0,'userId':'31','alias':'lily','domain':'schoolA','deviceToken':'dt5lily'}";
    // The first login has no stored token and sends three values; its reply brings the token. The
    // second login uses a new screen but the same school and name, so it sends the token as a
    // fourth value.
    loginAt(0, server(), reply);
    loginAt(0, server(), reply);
    fnd::Log::setSink({});
    fnd::Log::setLevel(fnd::Log::Level::Info);
    std::vector<nlohmann::json> logins;
    // The requests are not cleared between the two logins, so both are in the list in the order
    // they arrived. The filter drops the directory requests recorded by the same server.
    for (const auto& request : server().requests())
        if (request.action == "parloraLogin") logins.push_back(request.paras);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0], nlohmann::json({"schoolA", "lily", "pw1"})) << "no token yet";
    EXPECT_EQ(logins[1], nlohmann::json({"schoolA", "lily", "pw1", "dt5lily"}));
    // The key is made from the school id and the login name, not from the numeric user id: at the
    // next login the name is known before the school has answered.
    EXPECT_EQ(fnd::SecretStore::standard()->get(LoginTokens::secretKey("schoolA", "lily")), "dt5lily");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
        if (!entry.is_regular_file() || entry.path().filename() == "secrets.json") continue;
        std::ostringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        EXPECT_EQ(bytes.str().find("dt5lily"), std::string::npos) << entry.path() << " holds the token";
    }
    for (const auto& line : logged)
        EXPECT_EQ(line.find("dt5lily"), std::string::npos) << line;
}

// Runs one refused login for each kind of answer. A code may come as a number or as text ('-2'),
// -4 puts its retryAfter seconds into the message, an unlisted code such as -9 shows nothing, and
// a reply whose result is missing or not a number is reported like a timeout.
TEST_F(LoginViewControllerTest, RefusalsShowTheirTextsAndLeaveTheAccount)
{
    const std::string before = accountText(account());
    struct Case {
        const char* reply;
        std::vector<std::string> alerts;
    };
    for (const Case& c : {Case{"{'result':-1}", {"登录失败|无该用户"}}, Case{"{'result':'-2'}", {"登录失败|用户名和密码不匹配"}},
                          Case{"{'result':-3}", {"登录失败|服务器端错误"}}, Case{"{'result':-9}", {}},
                          Case{"{'result':-4,'retryAfter':37}", {"登录失败|密码错误次数过多，请37秒后再试"}},
                          Case{"{'userId':5,'alias':'lily'}", {"登录失败|请求超时，请检查网络连接是否正常"}},
                          Case{"{'result':'ok'}", {"登录失败|请求超时，请检查网络连接是否正常"}}}) {
        SCOPED_TRACE(c.reply);
        // loginAt() waits for one request at school B. A request left over from the case before
        // would end that wait before the new login has arrived.
        schoolB.clearRequests();
        loginAt(1, schoolB, c.reply);
        EXPECT_EQ(alertTexts(), c.alerts);
        EXPECT_EQ(accountText(account()), before);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_TRUE(im->calls.empty());
        // Alerts are listed for the whole application, not per screen, so one left open would
        // appear in the next case's list.
        dismissAlerts();
    }
}

// The two refusals differ in what they say about the name. With -2 only the password was wrong, so
// the name exists and is remembered; with -1 there is no such user and the name is not kept. The
// school is saved in both cases.
TEST_F(LoginViewControllerTest, ARefusedLoginRemembersTheSchoolAndAKnownNameForTheNextTry)
{
    for (const auto& [reply, remembered] : {std::pair{"{'result':-2}", true}, std::pair{"{'result':-1}", false}}) {
        SCOPED_TRACE(reply);
        // Both the saved choice and the names are emptied for each pass; otherwise the second pass
        // would find what the first one had stored and could not show that -1 keeps no name.
        fnd::UserDefaults::standard()->setValue(L::kChoiceKey, fnd::ArchiveValue());
        DataSource::sharedDataSource()->userNames.clear();
        schoolB.clearRequests();
        loginAt(1, schoolB, reply);
        const auto choice = fnd::UserDefaults::standard()->value(L::kChoiceKey).asDictionary();
        ASSERT_NE(choice.find("school"), choice.end()) << "the school is not asked for again";
        EXPECT_EQ(choice.at("school").toString(), "第二小学");
        const auto& names = DataSource::sharedDataSource()->userNames;
        // The count comes first so that at() is not reached for a missing key, where it would
        // throw. The whole comparison is then a bool: true for exactly one remembered "lily",
        // false if there is no list.
        EXPECT_EQ(names.count("schoolB") && names.at("schoolB") == std::vector<std::string>{"lily"}, remembered);
        dismissAlerts();
    }
}

TEST_F(LoginViewControllerTest, ALoginThatTimesOutShowsItsAlertAndLeavesTheAccount)
{
    const std::string before = accountText(account());
    // A stalled reply is held back by the fake server until releaseStalls(), so the client's idle
    // timeout of 200 milliseconds is what ends the login.
    schoolserver::SchoolServer::Reply stalled{200, "{'result':0}"};
    stalled.stall = true;
    schoolB.setReply("parloraLogin", stalled);
    show();
    chooseRealSchool(1);
    type(screen->userField(), "lily");
    type(screen->pwdField(), "pw1");
    // Only the stalled login waits out the short idle time: the lists before and after it answer at their pace.
    RequestManager::sharedRequestManager()->setIdleTimeout(std::chrono::milliseconds(200));
    ASSERT_TRUE(driver().tap("登录"));
    ASSERT_TRUE(settleReplies());
    schoolB.releaseStalls();
    // The request manager is shared, so the short timeout would otherwise stay in force for the
    // city request below and for whatever uses the manager next.
    RequestManager::sharedRequestManager()->setIdleTimeout(InfomationLoader::kDefaultIdleTimeout);
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"登录失败|请求超时，请检查网络连接是否正常"}));
    EXPECT_EQ(accountText(account()), before);

    dismissAlerts();
    // A failed directory request has its own alert, with a different title and text from a failed
    // login. A server answer with status 500 is enough to bring it up.
    server().setReply("getCities", {500, ""});
    choose(L::kProvinceLevel, 2);
    ASSERT_TRUE(settleReplies());
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"错误|列表获取失败，请检查网络！"}));
}

// A name or password longer than a login takes is told as such and never sent: sent, it made an address longer
// than a school server reads, and the pupil heard of a network failure.
TEST_F(LoginViewControllerTest, ANameOrPasswordTooLongIsToldAndNotSent)
{
    show();
    chooseRealSchool(1);
    const std::string nameTooLong = "|用户名太长，不能超过32个字符。";
    struct Case {
        std::string user, password, told;
    };
    // The limit is 32 characters, so 33 is the smallest length refused. The Chinese name is eight
    // times 中文名字 plus one more character, also 33, though it takes 99 bytes in UTF-8. The very
    // long entries cover input far beyond the limit.
    const Case cases[] = {
        {std::string(10000, 'a'), "pw1", nameTooLong},
        {std::string(33, 'a'), "pw1", nameTooLong},
        {"中文名字中文名字中文名字中文名字中文名字中文名字中文名字中文名字中", "pw1", nameTooLong},
        {"lily", std::string(10000, 'p'), "|密码太长，不能超过32个字符。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told + " " + std::to_string(c.user.size()) + "/" + std::to_string(c.password.size()));
        type(screen->userField(), c.user);
        type(screen->pwdField(), c.password);
        ASSERT_TRUE(driver().tap("登录"));
        EXPECT_EQ(alertTexts(), (std::vector<std::string>{c.told}));
        driver().advance(1.6);
        // The expected message decides which field to look at: the name field for the name's
        // message, the password field otherwise. Only the popup's closing time has passed here, so
        // the field is empty by the time the pupil can type again.
        EXPECT_TRUE((c.told == nameTooLong ? screen->userField() : screen->pwdField()).text().empty())
            << "the field too long is emptied for the next try";
    }
    // The password lookup applies the same limit to the name as the login does, and it stops
    // before a request is sent.
    type(screen->userField(), std::string(10000, 'a'));
    ASSERT_TRUE(driver().tap("忘记密码?"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{nameTooLong}));
    driver().advance(1.6);
    EXPECT_TRUE(schoolB.requests().empty());

    // The longest name and password a login takes are sent.
    schoolB.setReply("parloraLogin", {200, "{'result':-2}"});
    // 32 characters is the last length accepted. Together with the 33-character cases above, this
    // fixes the limit from both sides.
    type(screen->userField(), std::string(32, 'a'));
    type(screen->pwdField(), std::string(32, 'p'));
    ASSERT_TRUE(driver().tap("登录"));
    ASSERT_TRUE(waitForRequests(schoolB, 1));
    ASSERT_TRUE(settleReplies());
    EXPECT_EQ(schoolB.requests().front().paras, nlohmann::json({"schoolB", std::string(32, 'a'), std::string(32, 'p')}));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"登录失败|用户名和密码不匹配"}));
}

// The lookup passes its result straight to the SMS screen: name, school id, school address and
// phone number. The account is not used as a carrier, so the earlier pupil's data stays as it was,
// while the choice of school is saved as after a login.
TEST_F(LoginViewControllerTest, TheParentPhoneLookupGoesToTheSchoolAndHandsItToTheSmsScreen)
{
    const std::string before = accountText(account());
    schoolB.setReply("getParentsPhoneByAlias", {200, "{'status':'success','parentsPhone':'13712345678'}"});
    show();
    chooseRealSchool(1);
    type(screen->userField(), "lily");
    ASSERT_TRUE(driver().tap("忘记密码?"));
    ASSERT_TRUE(waitForRequests(schoolB, 1));
    ASSERT_TRUE(settleReplies());
    const auto lookup = schoolB.requests().front();
    EXPECT_EQ(lookup.action, "getParentsPhoneByAlias");
    EXPECT_EQ(lookup.paras, nlohmann::json({"schoolB", "lily"}));
    EXPECT_EQ(lookup.envelope.value("salt1", ""), "schoolB");
    // The reply having arrived does not mean that the new screen is on the stack yet, so the test
    // waits for the second entry before it looks at it.
    ASSERT_TRUE(driver().runUntil([&] { return navigation->viewControllers().size() == 2; }));
    auto sms = std::dynamic_pointer_cast<MobileViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->userName(), "lily");
    EXPECT_EQ(sms->domainId(), "schoolB");
    EXPECT_EQ(sms->schoolUrl(), schoolB.baseUrl());
    EXPECT_EQ(sms->mobileString(), "13712345678");
    EXPECT_EQ(fnd::UserDefaults::standard()->value(L::kChoiceKey).asDictionary().at("school").toString(), "第二小学");
    EXPECT_EQ(accountText(account()), before);
}

TEST_F(LoginViewControllerTest, ALookupWithoutABoundPhoneSaysWhy)
{
    struct Case {
        const char* reply;
        std::vector<std::string> alerts;
    };
    // One screen serves all the cases, because a lookup without a phone leaves the pupil on the
    // login screen with the school still chosen. Only the reply and the name are set again for
    // each case.
    show();
    chooseRealSchool(0);
    // The error code may be a number or text. Codes 2 and 3 each have an alert, the first with a
    // title and the second without; code 4 and the unexpected status 'wait' pass without a
    // message.
    for (const Case& c : {Case{"{'status':'fail','errorCode':2,'errorMessage':'无该用户'}", {"提示|无该用户"}},
                          Case{"{'status':'fail','errorCode':'3'}",
                               {"|该账号没有绑定家长手机，无法通过这种方式重置密码，请使用默认密码登录。"}},
                          Case{"{'status':'fail','errorCode':'4'}", {}}, Case{"{'status':'wait'}", {}}}) {
        SCOPED_TRACE(c.reply);
        server().setReply("getParentsPhoneByAlias", {200, c.reply});
        type(screen->userField(), "lily");
        ASSERT_TRUE(driver().tap("忘记密码?"));
        ASSERT_TRUE(settleReplies());
        // Lets the loop run on for 0.1 seconds, so that an alert or a pushed screen that comes
        // late is still caught by the checks below.
        driver().runUntil([] { return false; }, 0.1);
        EXPECT_EQ(alertTexts(), c.alerts);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        dismissAlerts();
    }
}

TEST_F(LoginViewControllerTest, TheGuestEntersWithTheDefaultBooksAndTheDefaultSchool)
{
    DataSource::sharedDataSource()->userBookIndexIDs = {"book-1"};
    show();
    ASSERT_TRUE(driver().tap("游客登录"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"提示|您还未登录，可以先试用一下"}));
    const AppInfo& info = account();
    // Password and address are read from the configuration, so the test follows a change there.
    // The four bars at the end stand for empty class, phone, school type and domain type: the
    // earlier pupil's "c1" and phone number must not remain with the guest.
    EXPECT_EQ(accountText(info), "0|apple|apple|" + fnd::Configuration::shared()->string("accounts.guestPassword") +
                                     "|parlora|Parlora|" + fnd::Configuration::shared()->string("servers.school") + "||||");
    EXPECT_EQ(im->calls.front(), "login parlora_0");
    auto data = DataSource::sharedDataSource();
    ASSERT_FALSE(data->userBookIndexIDs.empty());
    // The earlier pupil's book is replaced rather than kept beside the defaults. The list must be
    // non-empty and different, which leaves the choice of default books open.
    EXPECT_NE(data->userBookIndexIDs, (std::vector<std::string>{"book-1"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SideMenuController>(navigation->viewControllers().back()));
}

TEST_F(LoginViewControllerTest, ARestoredChoiceFillsThePasswordOnlyWithAutoLogin)
{
    // A real login prepares the state: it saves the school choice, its lists, the name and the
    // password that the two screens below restore.
    loginAt(0, server(), "{'result':0,'userId':3,'alias':'lily','domain':'schoolA'}");
    for (bool autoLogin : {false, true}) {
        SCOPED_TRACE(autoLogin);
        // The flag has to be set before show(), because the new screen decides while it is being
        // set up whether to fill in the password.
        account().autoLogin = autoLogin;
        show();
        EXPECT_EQ(title(L::kSchoolLevel), "第一小学");
        EXPECT_EQ(screen->levelIndex(L::kDistrictLevel), 0);
        EXPECT_EQ(screen->schools(), (std::vector<std::string>{"第一小学", "第二小学"}));
        EXPECT_EQ(screen->userField().text(), "lily");
        EXPECT_EQ(screen->pwdField().text(), autoLogin ? "pw1" : "");
        EXPECT_EQ(screen->loginButton().image(ui::Normal).has_value(), autoLogin);
    }
    // loginButton() acts as the auto-login switch: it carries an image while the setting is on,
    // and a tap turns the setting off. The tests send the login itself by tapping the text "登录".
    ASSERT_TRUE(driver().tap(screen->loginButton()));
    EXPECT_FALSE(account().autoLogin);
    EXPECT_FALSE(screen->loginButton().image(ui::Normal).has_value());
}

TEST_F(LoginViewControllerTest, TheRememberedNamesOfTheChosenSchoolAreOfferedUnderTheNameField)
{
    // Names are stored by school id, and "demo1" is the id behind 演示域, the school that an unturned
    // wheel picks for the pseudo-province.
    DataSource::sharedDataSource()->userNames["demo1"] = {"ann", "bob"};
    show();
    choose(L::kProvinceLevel, std::nullopt);
    ASSERT_TRUE(driver().tap(button(L::kSchoolLevel)));
    ASSERT_TRUE(driver().tap(screen->pickView()->doneButton()));
    type(screen->pwdField(), "typed");
    ASSERT_TRUE(driver().tap(screen->userField()));
    ui::TableView& list = screen->userNameTableView();
    EXPECT_FALSE(list.isHidden());
    // Entering the name field empties the password, as a password typed for one name would not
    // belong to another one picked from the list.
    EXPECT_EQ(screen->pwdField().text(), "");
    // The list is as high as its content, with rows of the name field's height: two names give
    // twice that height.
    EXPECT_EQ(list.frame().size.height, 2 * screen->userField().frame().size.height);
    ASSERT_TRUE(testsupport::TableDriver(driver()).selectRow(list, {0, 1}));
    EXPECT_EQ(screen->userField().text(), "bob");
    EXPECT_TRUE(list.isHidden());
}

TEST_F(LoginViewControllerTest, TheRegisterButtonClearsTheFormAndOpensRegistration)
{
    show();
    choose(L::kProvinceLevel, std::nullopt);
    ASSERT_TRUE(driver().tap("注册"));
    // The form is already cleared when the tap returns, before the registration screen is waited
    // for. Coming back therefore does not show the old choice.
    EXPECT_EQ(title(L::kProvinceLevel), "");
    ASSERT_TRUE(driver().runUntil([&] { return navigation->viewControllers().size() == 2; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(navigation->viewControllers().back()));
}

TEST_F(LoginViewControllerTest, AForcedLogoutReportedTwiceShowsOneAlertAndEndsOnANewLoginScreen)
{
    loginAt(0, server(), "{'result':0,'userId':3,'alias':'lily','domain':'schoolA'}");
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::SideMenuController>(navigation->viewControllers().front()));
    dismissAlerts();
    // The handler receives a function instead of a pointer, so it asks for the navigation
    // controller when it needs it and gets whichever one the fixture holds at that time.
    auto handler = std::make_shared<ForcedLogoutHandler>([this] { return navigation.get(); });
    handler->startListening();
    im->fire([](svc::ImClientListener& l) { l.didLoginFromOtherDevice(); });
    im->fire([](svc::ImClientListener& l) { l.didLoginFromOtherDevice(); });
    driver().settle();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{std::string("提示|") + ForcedLogoutHandler::kLogoutMessage}));
    // The second report must not log off again either: the IM client records its calls, and
    // exactly one "logoff" may be among them.
    EXPECT_EQ(std::count(im->calls.begin(), im->calls.end(), "logoff"), 1);
    ASSERT_TRUE(driver().pressAlertButton(0));
    // The stack is one screen high both before and after the logout, so the type check below is
    // what tells that the side menu has given way to a login screen.
    ASSERT_TRUE(driver().runUntil([&] { return navigation->viewControllers().size() == 1; }));
    auto fresh = std::dynamic_pointer_cast<LoginViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, screen);

    // Removal from the server logs off and says so.
    auto next = std::make_shared<ForcedLogoutHandler>([this] { return navigation.get(); });
    next->startListening();
    im->fire([](svc::ImClientListener& l) { l.didRemovedFromServer(); });
    driver().settle();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{std::string("提示|") + ForcedLogoutHandler::kRemovedMessage}));
}

// The guest is logged in to IM under the shared name parlora_0, so another guest signing in
// elsewhere is normal. The event must lead neither to an alert nor to a logoff.
TEST_F(LoginViewControllerTest, TheGuestLoggedInElsewhereSeesNothing)
{
    show();
    ASSERT_TRUE(driver().tap("游客登录"));
    // Closes the guest's welcome hint, so that an alert found later can only come from the event.
    dismissAlerts();
    auto handler = std::make_shared<ForcedLogoutHandler>([this] { return navigation.get(); });
    handler->startListening();
    im->fire([](svc::ImClientListener& l) { l.didLoginFromOtherDevice(); });
    driver().settle();
    EXPECT_TRUE(alertTexts().empty());
    EXPECT_EQ(std::count(im->calls.begin(), im->calls.end(), "logoff"), 0);
}

TEST(LoginPickViewTest, TheSheetReportsTheRowTheWheelStoppedOnOrNothing)
{
    testsupport::ScreenEnvironment env;
    struct Listener : LoginPickViewDelegate {
        std::vector<std::optional<Choice>> heard;
        void toobarDonBtnHaveClick(LoginPickView&, const std::optional<Choice>& choice) override { heard.push_back(choice); }
    };
    auto listener = std::make_shared<Listener>();
    for (bool turned : {false, true}) {
        auto sheet = std::make_shared<LoginPickView>(std::vector<std::string>{"a", "b", "c"}, true);
        sheet->setDelegate(listener);
        sheet->showWithPickView();
        EXPECT_EQ(sheet->superview(), &env.driver().window());
        EXPECT_EQ(sheet->frame().origin.y + sheet->frame().size.height, env.driver().window().bounds().size.height);
        EXPECT_EQ(sheet->frame().size.height, sheet->pickViewH() + LoginPickView::stripHeight());
        if (turned) {
            ASSERT_TRUE(env.driver().pickRow(sheet->pickView(), 2));
        }
        ASSERT_TRUE(env.driver().tap("完成"));
        EXPECT_FALSE(sheet->superview());
    }
    ASSERT_EQ(listener->heard.size(), 2u);
    // An unturned wheel reports no choice instead of row 0. Reading that as the first row is left
    // to the login screen, which does so when "完成" is tapped straight away.
    EXPECT_FALSE(listener->heard[0]);
    // Row 2 of "a", "b", "c" is "c". The choice is a map of texts, so the row number arrives as
    // "2" and not as a number.
    EXPECT_EQ(listener->heard[1], (LoginPickViewDelegate::Choice{{"name", "c"}, {"line", "2"}}));
    // With false as its second argument the sheet starts kLoweredBy below the window's bottom edge
    // instead of standing on it.
    const LoginPickView lowered({"a"}, false);
    EXPECT_EQ(lowered.frame().origin.y + lowered.frame().size.height,
              env.driver().window().bounds().size.height + LoginPickView::kLoweredBy);
}

TEST(LoginPickViewTest, TheSheetStandsOnTheScreensBottomWithDoneOnItsToolbarAndTheWheelWhole)
{
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        testsupport::ScreenEnvironment env(
            {tablet ? ui::Device::tablet768x1024() : ui::Device::phone320x568(), "Asia/Shanghai"});
        auto sheet = std::make_shared<LoginPickView>(std::vector<std::string>{"a", "b"}, true);
        sheet->showWithPickView();
        env.driver().settle();
        const ui::Rect screen = env.driver().window().bounds();
        // The wheel, the toolbar and the button have different parents, so their own frames cannot
        // be compared. All three are converted to window coordinates first and can then be
        // measured against the screen.
        const ui::Rect wheel = sheet->pickView().convertRectTo(sheet->pickView().bounds(), nullptr);
        const ui::Rect toolbar = sheet->toolbar().convertRectTo(sheet->toolbar().bounds(), nullptr);
        EXPECT_EQ(wheel.maxY(), screen.maxY());
        EXPECT_EQ(wheel.width(), screen.width());
        EXPECT_EQ(toolbar.maxY(), wheel.minY()) << "the toolbar stands right on the wheel";
        EXPECT_EQ(toolbar.width(), screen.width());
        const ui::Rect done = sheet->doneButton().convertRectTo(sheet->doneButton().bounds(), nullptr);
        EXPECT_TRUE(toolbar.contains(done.center())) << "\"完成\" stands on the toolbar";
        EXPECT_EQ(done.maxX(), screen.maxX());
        // A tablet's "完成" in its larger type on a taller strip; a phone's as it was.
        EXPECT_EQ(sheet->doneButton().titleLabel().font().size, tablet ? 22 : 15);
        EXPECT_EQ(toolbar.height(), tablet ? 48 : 30);
        // Set apart from the white wheel and the white screen: a tinted strip with a hairline on its top.
        EXPECT_NE(sheet->toolbar().backgroundColor(), sheet->pickView().backgroundColor());
        // Looks for the hairline by its geometry: a subview at the very top of the toolbar, at
        // most one unit high and exactly as wide as the toolbar.
        bool topLine = false;
        for (const auto& line : sheet->toolbar().subviews())
            topLine = topLine || (line->frame().minY() == 0 && line->frame().height() <= 1 &&
                                  line->frame().width() == toolbar.width());
        EXPECT_TRUE(topLine);
    }
}

// The form's sizes: a phone keeps its own; a tablet sets the title, the directory rows, the fields and the buttons in
// its larger type on taller rows, one below the other inside the screen.
TEST(LoginScreenSizesTest, ATabletSetsTheFormInItsLargerTypeOnTallerRowsAndAPhoneKeepsItsSizes)
{
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        testsupport::ScreenEnvironment env(
            {tablet ? ui::Device::tablet768x1024() : ui::Device::phone320x568(), "Asia/Shanghai"});
        // Declared after env and therefore destroyed before it, so the shared state is reset while
        // the environment still exists. Both happen at the end of each pass, which keeps the
        // phone's state out of the tablet's.
        const SharedStateReset reset;
        env.driver().showInNavigation(std::make_shared<LoginViewController>());
        testsupport::UiDriver& ui = env.driver();
        const auto* title = dynamic_cast<const ui::Label*>(ui.findByText("Parlora"));
        const auto* province = dynamic_cast<ui::Button*>(ui.findByName("provinceBtn"));
        const auto* user = dynamic_cast<const ui::TextField*>(ui.findByName("userField"));
        auto* login = dynamic_cast<ui::Button*>(ui.findByName("登录"));
        auto* guest = dynamic_cast<ui::Button*>(ui.findByName("touristLogin"));
        // A view that is not found and a view of another type both give a null pointer from the
        // casts above, so this one check covers both before the pointers are used.
        ASSERT_TRUE(title && province && user && login && guest);
        if (!tablet) {
            EXPECT_EQ(title->font().size, 17);
            EXPECT_EQ(province->frame().size.height, 34);
            EXPECT_EQ(user->frame().size.height, 40);
            EXPECT_EQ(login->frame().size.height, 40);
            EXPECT_EQ(login->titleLabel().font().size, 18);
            EXPECT_EQ(guest->titleLabel().font().size, 15);
            continue;
        }
        // The phone's sizes are fixed exactly, but the tablet's are lower bounds, so the tablet
        // layout can grow without a change here as long as the order and the screen's edges are
        // respected.
        EXPECT_GE(title->font().size, 40);
        EXPECT_GE(province->frame().size.height, 48);
        EXPECT_GE(user->frame().size.height, 52);
        EXPECT_GE(user->font.size, 22);
        EXPECT_GE(login->titleLabel().font().size, 24);
        EXPECT_GE(guest->titleLabel().font().size, 22);
        const ui::View* column[] = {title, province, user, login, guest};
        // Compares neighbours in the column from top to bottom: the lower edge of one may touch
        // the upper edge of the next but not pass it. The printed index names the lower view of
        // the failing pair.
        for (std::size_t i = 1; i < std::size(column); ++i)
            EXPECT_LE(column[i - 1]->frame().maxY(), column[i]->frame().minY()) << i;
        EXPECT_LE(guest->frame().maxY(), ui.window().bounds().height());
        EXPECT_LE(login->frame().maxX(), ui.window().bounds().width());
        EXPECT_GE(user->frame().minX() - province->frame().minX(), 10) << "the text keeps off the box's edge";
    }
}

// The remembered names under the user-name field: a phone keeps its small label at the row's top; a tablet sets
// a name in the field's larger type across its taller row, so a long name is not cut off.
TEST(LoginNameListTest, ATabletSetsTheNamesInTheFieldsTypeAcrossTheirRowsAndAPhoneKeepsItsLabel)
{
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        testsupport::ScreenEnvironment env(
            {tablet ? ui::Device::tablet768x1024() : ui::Device::phone320x568(), "Asia/Shanghai"});
        const SharedStateReset reset;
        DataSource::sharedDataSource()->userNames["demo1"] = {"alexandrina.w"};
        auto parent = ui::make<ui::View>(env.driver().window().bounds());
        env.driver().window().addSubview(parent);
        const double width = tablet ? 560 : 280, height = tablet ? 56 : 40;
        auto field = ui::make<ui::TextField>(ui::Rect{20, 300, width, height});
        field->font = ui::Font::system(tablet ? 24 : 17);
        parent->addSubview(field);
        // The list takes its measures from the field it is given, so the field needs its frame and
        // font before this point. Row height and type are checked against those values below.
        auto list = std::make_shared<LoginNameList>(field);
        LoginNameList::install(list, *parent, 20, width);
        // The names are loaded for one school id first and the list is opened afterwards; the cell
        // asked for below exists only once the table has rows and has been laid out.
        list->load("demo1");
        list->showForEditing();
        env.driver().settle();
        ui::TableViewCell* cell = list->table().cellForRow({0, 0});
        ASSERT_NE(cell, nullptr);
        const auto* label = dynamic_cast<const ui::Label*>(cell->contentView().subviews().at(0).get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "alexandrina.w");
        if (!tablet) {
            // The phone's label is a fixed box of 100 by 30 at the top of a 40-high row and does
            // not follow the field's width.
            EXPECT_EQ(label->frame(), (ui::Rect{15, 0, 100, 30}));
            EXPECT_EQ(label->font().size, 17);
            continue;
        }
        EXPECT_EQ(label->font().size, 24);
        // On the tablet the label leaves 15 on both sides and fills the row's height: a field 560
        // wide and 56 high gives a label of 530 by 56.
        EXPECT_EQ(label->frame(), (ui::Rect{15, 0, width - 30, height}));
    }
}

}  // namespace login_view_controller_test
} // namespace shelltest
