// The version gate of the home screen: which replies close the application, and how.

#include "HomeScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "shell/VersionComparison.h"

namespace hometest {
namespace version_gate_test {

TEST(VersionComparisonTest, ComparesComponentByComponent)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Components compare as numbers and not as text: "2.10" is above "2.9" because 10 > 9. A
    // missing component counts as zero, so "2.3" equals "2.3.0" but is below "2.3.1".
    for (const Case& c : std::vector<Case>{{"2.3.1", "2.4", -1}, {"2.3", "2.3.1", -1}, {"2.3", "2.3.0", 0},
                                           {"2.10", "2.9", 1}, {"10.0", "9.9.9", 1}, {"2.4", "2.4", 0}, {"", "0.1", -1}}) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(VersionComparison::compare(c.a, c.b), c.order);
        // Swapping the arguments must exactly negate the result, so compare has to return -1, 0 or
        // 1 and not just any negative or positive number.
        EXPECT_EQ(VersionComparison::compare(c.b, c.a), -c.order);
    }
}

struct GateCase {
    std::optional<std::string> installed; // "kAppVersion"; none: the bundle version
    nlohmann::json reply;
    bool closes;
};

// The allow list matches whole entries: "2.3" is not let in by "2.3.1,2.4". A reply that lacks one
// of the two keys leaves the application open. The second row is picked by its index further down,
// so it must stay one that closes.
const std::vector<GateCase> kGate = {
    {"2.3", {{"lastVersion", "2.4"}, {"allow", "2.2,2.3"}}, false},
    {"2.3", {{"lastVersion", "2.4"}, {"allow", "2.4"}}, true},
    {"2.3.1", {{"lastVersion", "2.4"}, {"allow", "2.4"}}, true},
    {"2.3", {{"lastVersion", "2.4"}, {"allow", "2.3.1,2.4"}}, true},
    {"2.3", {{"lastVersion", "2.4"}}, false},
    {"2.3", {{"allow", "2.4"}}, false},
    {"2.4", {{"lastVersion", "2.4"}, {"allow", ""}}, false},
    {"2.5", {{"lastVersion", "2.4"}, {"allow", "2.4"}}, false},
    {std::nullopt, {{"lastVersion", "99.0"}, {"allow", "99.0"}}, true},
    {std::nullopt, {{"lastVersion", "0.0.1"}, {"allow", ""}}, false},
};

// The bundle version is pinned, so that the cases without "kAppVersion" do not depend on the build.
class VersionGateTest : public HomeScreenTest {
protected:
    // bundleVersion_ is initialised before this body runs, so it keeps the version from before the
    // pinning.
    VersionGateTest() { AppInfo::setBundleVersion("2.3"); }
    ~VersionGateTest() override { AppInfo::setBundleVersion(bundleVersion_); }

private:
    const std::string bundleVersion_ = AppInfo::bundleVersion();
};

TEST_F(VersionGateTest, TheGateClosesOnlyAnOlderVersionThatIsNotAllowed)
{
    for (const auto& c : kGate) {
        SCOPED_TRACE(c.installed.value_or("(bundle)") + " " + c.reply.dump());
        EXPECT_EQ(VersionComparison::mustUpdate(c.installed.value_or(AppInfo::bundleVersion()),
                                                c.reply.contains("lastVersion") ? std::optional<std::string>(c.reply["lastVersion"]) : std::nullopt,
                                                c.reply.contains("allow") ? std::optional<std::string>(c.reply["allow"]) : std::nullopt),
                  c.closes);
    }
}

TEST_F(VersionGateTest, TheHomeScreenAsksTheServerAndClosesHalfASecondAfterTheAlert)
{
    std::vector<GateCase> cases;
    // The cases share the fixture's application, so the one that ends in an exit request has to
    // come after those that must stay open.
    std::copy_if(kGate.begin(), kGate.end(), std::back_inserter(cases), [](const GateCase& c) { return !c.closes; });
    cases.push_back(kGate[1]); // the last one closes the application
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed.value_or("(bundle)") + " " + c.reply.dump());
        auto defaults = fnd::UserDefaults::standard();
        // A value set by the case before would still be stored, and a case without an installed
        // version must fall back to the bundle version.
        if (c.installed)
            defaults->setValue("kAppVersion", *c.installed);
        else
            defaults->removeValue("kAppVersion");
        // Requests of earlier cases must not satisfy the wait below, and the reply has to be in
        // place before the home screen asks.
        server().clearRequests();
        server().setReply("getLastVersion", {200, c.reply.dump()});
        showHome();
        ASSERT_TRUE(waitForSent("getLastVersion", 1));
        driver().runUntil([&] { return driver().topAlert() != nullptr; }, c.closes ? 5 : 0.5);
        if (!c.closes) {
            EXPECT_EQ(driver().topAlert(), nullptr);
            continue;
        }
        ASSERT_NE(driver().topAlert(), nullptr);
        EXPECT_EQ(driver().topAlert()->tag(), MainViewController::kVersionAlertTag);
        EXPECT_EQ(driver().topAlert()->message(), "当前版本过低，请向学校获取最新版本安装后再使用。");
        driver().pressAlertButton(0);
        // 0.4 s after the button there is no exit yet; at 0.6 s there is, which brackets the half
        // second.
        driver().advance(0.4);
        EXPECT_FALSE(driver().app().exitRequested());
        driver().advance(0.2);
        EXPECT_TRUE(driver().app().exitRequested());
        EXPECT_EQ(driver().app().exitCode(), 0);
    }
}

}  // namespace version_gate_test
} // namespace hometest
