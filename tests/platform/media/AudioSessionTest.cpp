/*
 * Drives an audio session through its simulated hardware and checks the output route, the
 * notifications, the record permission, proximity and activation. The fixture subscribes to the
 * session's notifications at the shared centre and stores them in order, so a test reads the
 * newest one for the reason and the previous route. Permission answers travel through the virtual
 * main loop and arrive when a test runs it.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaNotifications.h"

#include <gtest/gtest.h>

namespace media {
namespace audio_session_test {

class AudioSessionTest : public ::testing::Test {
protected:
    AudioSessionTest()
    {
        auto& centre = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {kAudioSessionRouteChangeNotification, kProximityStateDidChangeNotification})
            tokens.push_back(centre.addObserver(name, &session, [this](const fnd::Notification& n) { seen.push_back(n); }));
    }
    ~AudioSessionTest() override
    {
        // The default centre outlives the fixture and the callbacks capture this, so they must be
        // removed before seen is destroyed.
        for (auto token : tokens)
            fnd::NotificationCenter::defaultCenter().removeObserver(token);
    }
    int lastReason() const { return seen.back().userInfo.at("reason").get<int>(); }

    // Declared first so the main loop is installed before the session is built and is dropped
    // after it.
    fnd::test::VirtualMainLoop main;
    AudioSession session;
    std::vector<fnd::ObserverToken> tokens;
    std::vector<fnd::Notification> seen;
};

TEST_F(AudioSessionTest, RouteFollowsCategoryOverridesAndHeadphones)
{
    using R = AudioSession::RouteChangeReason;
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{"Speaker"});
    session.setCategory(AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{"Receiver"});
    EXPECT_EQ(lastReason(), int(R::CategoryChange));

    session.setDefaultToSpeaker(true);
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{"Speaker"});
    EXPECT_EQ(lastReason(), int(R::Override));
    EXPECT_EQ(seen.back().userInfo.at("previousRoute"), nlohmann::json::array({"Receiver"}));

    session.hardwareSetHeadphonesConnected(true);
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{"Headphones"});
    EXPECT_EQ(lastReason(), int(R::NewDeviceAvailable));
    // The speaker override wins over connected headphones; lifting it brings them back, which is
    // why the unplugging below reports Headphones as the previous route.
    session.overrideOutputToSpeaker(true);
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{"Speaker"});
    session.overrideOutputToSpeaker(false);
    session.hardwareSetHeadphonesConnected(false);
    EXPECT_EQ(lastReason(), int(R::OldDeviceUnavailable));
    EXPECT_EQ(seen.back().userInfo.at("previousRoute"), nlohmann::json::array({"Headphones"}));

    const auto count = seen.size();
    session.setDefaultToSpeaker(true);  // no change, no notification
    EXPECT_EQ(seen.size(), count);
}

TEST_F(AudioSessionTest, RecordPermissionIsAnsweredLaterOnTheRunLoop)
{
    session.hardwareSetPermissionAnswer(false);
    std::vector<bool> answers;
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    EXPECT_TRUE(answers.empty());
    // One turn of the loop delivers the answer; until then the request has only been queued.
    main.loop->runOnce();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(session.recordPermission(), AudioSession::RecordPermission::Denied);
    session.hardwareSetPermissionAnswer(true);  // a refusal sticks, as on the device
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    main.loop->runOnce();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(AudioSessionTest, ProximityIsReportedOnlyWhileMonitored)
{
    session.hardwareSetProximity(true);
    EXPECT_TRUE(seen.empty());
    session.setProximityMonitoringEnabled(true);
    session.hardwareSetProximity(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, kProximityStateDidChangeNotification);
    EXPECT_TRUE(session.proximityState());
    // Switching monitoring off also clears the state that was true just before.
    session.setProximityMonitoringEnabled(false);
    EXPECT_FALSE(session.proximityState());
}

TEST_F(AudioSessionTest, ActivationCanFail)
{
    EXPECT_TRUE(session.setActive(true));
    // Deactivating first matters: isActive() below must show that the failed call left the session
    // inactive, which a still active session would hide.
    session.setActive(false);
    session.hardwareSetCanActivate(false);
    EXPECT_FALSE(session.setActive(true));
    EXPECT_FALSE(session.isActive());
}

}  // namespace audio_session_test
} // namespace media
