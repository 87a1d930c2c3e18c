#pragma once

// The screen-test environment of the account screens: a signed-in pupil of the fake school server, the shared
// request manager, the account actions of the local school server over a data folder of their own, and helpers
// to type, wait for replies and read what the server heard.

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "schoolserver/AccountSite.h"
#include "schoolserver/AccountStore.h"
#include "schoolserver/SmsSender.h"
#include "core/ScreenMakers.h"
#include "SharedStateReset.h"
#include "support/ScreenTest.h"
#include "support/TempDir.h"
#include "support/TextInputDriver.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace accounttest {

class AccountScreenTest : public testsupport::ScreenTest {
protected:
    static constexpr const char* kPassword = "Lily2026";
    static constexpr const char* kParentPhone = "13800000000";

    AccountScreenTest()
    {
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server().baseUrl();
        info.domainId = "parlora";
        info.domainName = "Parlora";
        info.userName = "demo";
        info.realName = "Lily";
        info.passWord = kPassword;
        info.userId = 1001;
        info.autoLogin = true;
        CoreServices::start();
        writeAccounts(kParentPhone);
    }
    // The process-wide services and records go with the test: the next one starts from its own home, not from
    // the shelf or the account a log-out here left.
    ~AccountScreenTest() override { shelltest::SharedStateReset::forget(); }

    // The data folder's accounts.json with the pupil "demo" (parent phone `phone`) and the account actions.
    void writeAccounts(const std::string& phone)
    {
        const nlohmann::json reply = {{"result", 1}, {"userId", 1001}, {"alias", "demo"}, {"parentsTelephone", phone}};
        std::string wire = reply.dump();
        std::replace(wire.begin(), wire.end(), '"', '\'');
        const nlohmann::json accounts = {
            {"accounts", {{{"domainId", "parlora"}, {"userName", "demo"}, {"password", kPassword}, {"reply", wire}}}},
            {"refused", "{'result':0}"}};
        std::ofstream(data.path() / "accounts.json") << accounts.dump(2);
        schoolserver::AccountSite::install(server(), data.path(), {});
    }
    // From now on the account actions send their codes by SMS, into an outbox of the data folder, and keep them.
    void sendCodesBySms()
    {
        schoolserver::AccountSite::install(
            server(), data.path(), {}, nullptr,
            std::make_shared<schoolserver::SmsSender>(
                std::vector<std::string>{"/bin/sh", "-c", "printf '%s %s\\n' \"$1\" \"$2\" >> outbox.txt", "sms"},
                data.path()));
    }
    // The last code the SMS sender sent to `number`, or empty.
    std::string textedCode(const std::string& number)
    {
        std::ifstream in(data.path() / "outbox.txt");
        std::string to, code, last;
        while (in >> to >> code)
            if (to == number) last = code;
        return last;
    }
    nlohmann::json storedAccount()
    {
        return schoolserver::AccountStore(data.path()).load().value().at("accounts").at(0);
    }

    // Runs the main loop until `done` holds or `seconds` of real time pass.
    std::vector<schoolserver::SchoolServer::Request> requestsFor(const std::string& action)
    {
        std::vector<schoolserver::SchoolServer::Request> found;
        for (const auto& request : server().requests())
            if (request.action == action) found.push_back(request);
        return found;
    }
    bool waitForAlert(const std::string& message)
    {
        return waitFor([&] { return alertShows(message); });
    }
    bool alertShows(const std::string& message) const
    {
        for (const auto& alert : ui::AlertView::visibleAlerts())
            if (alert->message() == message || alert->title() == message) return true;
        return false;
    }
    // Closes every alert on screen (its cancel or only button).
    void closeAlerts()
    {
        while (auto* alert = driver().topAlert()) {
            if (alert->numberOfButtons() == 0)
                alert->dismissWithButtonIndex(0, false);
            else
                driver().pressAlertButton(0);
            driver().advance(0.5);
        }
    }
    int type(ui::TextInput& input, const std::string& text) { return keys.type(input, text); }
    void setField(ui::TextField& field, const std::string& text)
    {
        keys.focus(field);
        field.setText({});
        keys.type(field, text);
    }

    TempDir data{"parlora-accounts"};
    testsupport::TextInputDriver keys{driver()};
};

} // namespace accounttest
