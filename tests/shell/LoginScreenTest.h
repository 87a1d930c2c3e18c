#pragma once

// The screen-test environment of the login screen: the fake server of the fixture is the central server
// and school A; a second fake server is school B. The directory answers one province's city, its district
// and both schools. The IM client is a scriptable fake, and the account in AppInfo starts as a known
// earlier pupil, so that tests can see what a login or a lookup changes.

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "shell/LoginPickView.h"
#include "shell/LoginViewController.h"
#include "core/ScreenMakers.h"
#include "support/FakeImClient.h"
#include "SharedStateReset.h"
#include "support/ScreenTest.h"

#include <memory>
#include <string>
#include <vector>

namespace shelltest {

class LoginScreenTest : public testsupport::ScreenTest {
protected:
    using Level = LoginViewController::Level;

    LoginScreenTest()
    {
        schoolB.start();
        im = std::make_shared<testsupport::FakeImClient>();
        svc::ImClient::setShared(im);
        AppInfo& info = account();
        info.userId = 7;
        info.userName = "earlier";
        info.realName = "Earlier Pupil";
        info.passWord = "old-secret";
        info.domainId = "old";
        info.domainName = "Old School";
        info.schoolUrl = "http://127.0.0.1:9";
        info.classId = "c1";
        info.parentsTelephone = "13900000000";
        info.autoLogin = false;
        server().setReply("getCities", {200, "{'info':[{'id':11,'name':'长沙'},{'id':12,'name':'岳阳'}]}"});
        server().setReply("getDistrictByCity", {200, "{'info':[{'id':5,'name':'岳麓区'},{'id':6,'name':'天心区'}]}"});
        server().setReply("getDomainsByDistrict",
                          {200, "{'info':[{'id':'schoolA','name':'第一小学','url':'" + server().baseUrl() +
                                    "'},{'id':'schoolB','name':'第二小学','url':'" + schoolB.baseUrl() + "'}]}"});
    }
    ~LoginScreenTest() override
    {
        svc::ImClient::setShared(nullptr);
        SharedStateReset::forget();
        schoolB.stop();
    }

    static AppInfo& account() { return *DataSource::sharedDataSource()->appInfo(); }

    std::shared_ptr<LoginViewController> show()
    {
        screen = std::make_shared<LoginViewController>();
        navigation = driver().showInNavigation(screen);
        return screen;
    }

    ui::Button& button(Level level) { return screen->levelButton(level); }
    std::string title(Level level) { return button(level).title(ui::Normal); }

    // Taps a level's button, turns the wheel to `row` (none: leaves it) and confirms with "完成".
    void choose(Level level, std::optional<int> row)
    {
        ASSERT_TRUE(driver().tap(button(level)));
        auto sheet = screen->pickView();
        ASSERT_TRUE(sheet) << "no picker for level " << level;
        if (row) {
            ASSERT_TRUE(driver().pickRow(sheet->pickView(), *row));
        }
        ASSERT_TRUE(driver().tap(sheet->doneButton()));
    }
    // Waits for `count` requests at `site`; true when they came.
    bool waitForRequests(schoolserver::SchoolServer& at, std::size_t count)
    {
        return driver().runUntil([&] { return at.requests().size() >= count; }, 10);
    }
    // Lets the replies in flight arrive (the progress indicator goes when they have).
    bool settleReplies()
    {
        return driver().runUntil([&] { return ui::ProgressHUD::visibleHUDs(&screen->view()).empty(); }, 10);
    }
    // Chooses 北京 (row 1), then 长沙, 岳麓区 and the school in `schoolRow`, answering every step.
    void chooseRealSchool(int schoolRow)
    {
        choose(LoginViewController::kProvinceLevel, 1);
        ASSERT_TRUE(settleReplies());
        choose(LoginViewController::kCityLevel, std::nullopt);
        ASSERT_TRUE(settleReplies());
        choose(LoginViewController::kDistrictLevel, std::nullopt);
        ASSERT_TRUE(settleReplies());
        choose(LoginViewController::kSchoolLevel, schoolRow);
    }
    void type(ui::TextField& field, const std::string& text)
    {
        field.setText(text);
    }
    // "title|message" of the shown alerts, newest last.
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& alert : ui::AlertView::visibleAlerts()) texts.push_back(alert->title() + "|" + alert->message());
        return texts;
    }
    void dismissAlerts()
    {
        while (driver().topAlert() && driver().pressAlertButton(0)) driver().advance(0.5);
    }

    schoolserver::SchoolServer schoolB;
    std::shared_ptr<testsupport::FakeImClient> im;
    std::shared_ptr<LoginViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace shelltest
