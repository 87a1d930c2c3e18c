// The roster the XMPP transport asks for at every connection, against a server that answers it late or never:
// the request goes again while the stream lasts, and the IM service knows the buddy list only once it came.

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/ImService.h"
#include "platform/services/im/XmppTransport.h"
#include "support/TempDir.h"
#include "support/im/RecordingImListener.h"
#include "support/im/ScriptedXmppServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace xmpp_roster_test {
namespace {

using testsupport::ScriptedXmppServer;

struct RosterCase {
    std::string name;
    ScriptedXmppServer::RosterScript script;
};

void PrintTo(const RosterCase& rosterCase, std::ostream* out) { *out << rosterCase.name; }

// The first request is left unanswered for good, or answered only together with the second one, long after its
// time-out; the second is answered at once.
const std::vector<RosterCase> kCases = {
    {"NeverAnswered",
     [](int nth, const std::string& id) {
         return nth == 1 ? std::string() : ScriptedXmppServer::rosterResult(id, {"lucy"});
     }},
    {"AnsweredLate",
     [firstId = std::make_shared<std::string>()](int nth, const std::string& id) {
         if (nth == 1) return *firstId = id, std::string();
         return ScriptedXmppServer::rosterResult(*firstId, {"lucy"}) + ScriptedXmppServer::rosterResult(id, {"lucy"});
     }},
};

class XmppRosterTest : public ::testing::TestWithParam<RosterCase> {
protected:
    XmppRosterTest()
    {
        fnd::StorageFolders::setHomeRoot(home.path());
        fnd::RunLoop::setMain(loop);
    }
    ~XmppRosterTest() override
    {
        im.reset();
        fnd::RunLoop::setMain(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }

    TempDir home;
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(clock);
    ScriptedXmppServer server{GetParam().script};
    std::shared_ptr<svc::ImService> im;
    std::shared_ptr<testsupport::RecordingImListener> heard = std::make_shared<testsupport::RecordingImListener>();
};

TEST_P(XmppRosterTest, AnUnansweredRosterIsAskedAgainAndTheBuddyListIsKnownOnlyOnceItCame)
{
    svc::XmppSettings settings;
    settings.port = server.port();
    settings.allowPlain = true;
    settings.requestTimeoutSeconds = 2;
    im = svc::ImService::make(svc::XmppTransport::make(settings));
    im->addListener(heard);
    bool signedIn = false;
    im->login("pupil", "secret", [&](auto info, auto) { signedIn = info.has_value(); });
    ASSERT_TRUE(loop->runUntil([&] { return signedIn && im->isConnected(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(im->isBuddyListKnown()) << "the first request is not answered in time";

    ASSERT_TRUE(loop->runUntil([&] { return im->isBuddyListKnown(); }, std::chrono::seconds(60)))
        << "asked again, " << server.rosterRequests() << " request(s) seen";
    EXPECT_GE(server.rosterRequests(), 2);
    ASSERT_EQ(im->buddyList().size(), 1u);
    EXPECT_EQ(im->buddyList()[0].userName, "lucy");
    EXPECT_EQ(im->buddyList()[0].followState, svc::ImFollowState::Both);
    ASSERT_EQ(heard->buddies.size(), 1u) << "told to the listeners";
    EXPECT_EQ(heard->buddies[0].userName, "lucy");
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppRosterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RosterCase>& info) { return info.param.name; });

} // namespace
} // namespace xmpp_roster_test
