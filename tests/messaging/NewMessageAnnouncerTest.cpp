// How the hub announces what came: the sound at most every 3 seconds while active, a local notification
// while not, and the group rules (ignored groups, do-not-disturb hours, across midnight too).

#include "messaging/NewMessageAnnouncer.h"
#include "platform/foundation/Calendar.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/FakeImClient.h"
#include "support/ScreenTest.h"

namespace new_message_announcer_test {

// A client whose push options and ignored groups the test sets.
class OptionsImClient : public testsupport::FakeImClient {
public:
    // The test changes these fields between announcements. pushOptions() hands out the current
    // values at each call, so a change applies to the next message without a new client or
    // announcer.
    svc::ImPushOptions options;
    std::vector<std::string> ignored;
    int vibrations = 0;
    svc::ImPushOptions pushOptions() const override { return options; }
    std::vector<std::string> ignoredGroupIds() const override { return ignored; }
    void playVibration() override { ++vibrations; }
};

// For a group message the sender stays in `from` while `chatter` names the group. With group =
// true and from "school_2" the chatter is "class_3", and that is the id the ignored list has to
// hold. Every message has the id "m1", so the counts below also show that a repeated id is
// announced again.
svc::ImMessage textMessage(const std::string& from, const std::string& text, bool group = false)
{
    svc::ImMessage message{"m1", from, false, nullptr, text};
    message.isGroup = group;
    message.chatter = group ? "class_3" : from;
    message.bodies = {svc::ImMessageBody::textBody(text)};
    return message;
}

class NewMessageAnnouncerTest : public testsupport::ScreenTest {
protected:
    // `im` is declared further down, but its default initializer runs before this constructor
    // body, so the shared client is never set from an empty pointer.
    NewMessageAnnouncerTest() { svc::ImClient::setShared(im); }
    ~NewMessageAnnouncerTest() override { svc::ImClient::setShared(nullptr); }

    std::vector<svc::LocalNotification> scheduled()
    {
        return ui::Application::shared().localNotifications()->scheduledLocalNotifications();
    }
    // Moves the virtual clock to the next `hour`:00 local time.
    void moveToHour(int hour)
    {
        // Steps a minute at a time until the local hour matches, for one day at most (1440 steps).
        // Going from 23 to 3 passes midnight. If the clock is already inside the hour, it does not
        // move.
        for (int i = 0; i < 24 * 60 && fnd::Calendar::components(fnd::Date::now(driver().clock())).hour != hour; ++i)
            driver().advance(60);
    }

    std::shared_ptr<OptionsImClient> im = std::make_shared<OptionsImClient>();
    NewMessageAnnouncer announcer;
};

TEST(NewMessageAnnouncerRules, QuietHoursRunFromTheStartThroughTheEndHourAndAcrossMidnight)
{
    struct Case {
        int start, end, hour;
        bool quiet;
    };
    // Both ends count as whole hours: with 8 to 17, hour 17 is still quiet and 18 is not. A start
    // later than the end wraps past midnight, so 22 to 7 covers 23, 0 and 7 but neither 21 nor 8.
    for (const Case& c : std::vector<Case>{{8, 17, 8, true}, {8, 17, 17, true}, {8, 17, 18, false}, {8, 17, 7, false},
                                           {22, 7, 23, true}, {22, 7, 0, true}, {22, 7, 7, true}, {22, 7, 8, false},
                                           {22, 7, 21, false}}) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " at " + std::to_string(c.hour));
        EXPECT_EQ(NewMessageAnnouncer::isQuietHour(c.start, c.end, c.hour), c.quiet);
    }
}

TEST(NewMessageAnnouncerRules, AGroupIsAnnouncedUnlessIgnoredOrInsideTheQuietHours)
{
    svc::ImPushOptions off;
    // Quiet hours are switched on from 22 to 7. Hours 23 and 3 fall on the two sides of midnight
    // and hour 12 lies outside, so the same options both silence and announce the group.
    svc::ImPushOptions on{0, true, 22, 7};
    EXPECT_TRUE(NewMessageAnnouncer::isGroupAnnounced("g", off, {}, 23));
    EXPECT_FALSE(NewMessageAnnouncer::isGroupAnnounced("g", off, {"g"}, 12)) << "ignored whatever the hour";
    EXPECT_FALSE(NewMessageAnnouncer::isGroupAnnounced("g", on, {}, 23));
    EXPECT_FALSE(NewMessageAnnouncer::isGroupAnnounced("g", on, {}, 3));
    EXPECT_TRUE(NewMessageAnnouncer::isGroupAnnounced("g", on, {}, 12));
    // Ignoring another group has no effect on this one, because the list is matched by id.
    EXPECT_TRUE(NewMessageAnnouncer::isGroupAnnounced("g", on, {"h"}, 12));
}

TEST(NewMessageAnnouncerRules, TheBodyShowsTheMessageOnlyForDisplayStyleOne)
{
    svc::ImMessage text = textMessage("school_2", "hello");
    EXPECT_EQ(NewMessageAnnouncer::notificationBody(text, 1), "school_2:hello");
    EXPECT_EQ(NewMessageAnnouncer::notificationBody(text, 0), "你有一条新消息");
    svc::ImMessage picture = text;
    // The message text is still "hello" here. The expected placeholder therefore shows that the
    // type of the first body decides what is displayed, not the text.
    picture.bodies = {svc::ImMessageBody{}};
    picture.bodies[0].type = svc::ImBodyType::Picture;
    EXPECT_EQ(NewMessageAnnouncer::notificationBody(picture, 1), "school_2:[图片]");
    picture.bodies[0].type = svc::ImBodyType::Voice;
    EXPECT_EQ(NewMessageAnnouncer::notificationBody(picture, 1), "school_2:[语音]");
}

TEST_F(NewMessageAnnouncerTest, WhileActiveTwoMessagesTwoSecondsApartPlayOneSoundAndAThirdAtThreeSecondsASecond)
{
    ui::Application::shared().launch();
    ui::Application::shared().becomeActive();
    announcer.announceMessage(textMessage("school_2", "a"));
    EXPECT_EQ(media().messageSoundCount(), 1);
    EXPECT_EQ(im->vibrations, 1);
    driver().advance(2);
    announcer.announceMessage(textMessage("school_2", "b"));
    EXPECT_EQ(media().messageSoundCount(), 1);
    // Now 3 seconds have passed since the first sound but only 1 since the silent message. The
    // sound plays, so a message without a sound does not restart the interval, and a gap of
    // exactly 3 seconds is enough.
    driver().advance(1);
    announcer.announceMessage(textMessage("school_2", "c"));
    EXPECT_EQ(media().messageSoundCount(), 2);
    EXPECT_TRUE(scheduled().empty()) << "no notification while active";
}

TEST_F(NewMessageAnnouncerTest, InTheBackgroundANotificationIsScheduledNowWithTheBodyOfTheDisplayStyle)
{
    ui::Application::shared().launch();
    ui::Application::shared().enterBackground();
    im->options.displayStyle = 1;
    announcer.announceMessage(textMessage("school_2", "hello"));
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0].alertBody, "school_2:hello");
    // The virtual clock has not moved since the announcement, so the fire date can be compared
    // exactly.
    EXPECT_EQ(scheduled()[0].fireDate.secondsSince1970, fnd::Date::now(driver().clock()).secondsSince1970);
    EXPECT_EQ(media().messageSoundCount(), 0);
    im->options.displayStyle = 0;
    announcer.announceMessage(textMessage("school_2", "hello again"));
    ASSERT_EQ(scheduled().size(), 2u);
    EXPECT_EQ(scheduled()[1].alertBody, "你有一条新消息");

    announcer.announceFriendRequest("school_3");
    ASSERT_EQ(scheduled().size(), 3u);
    EXPECT_EQ(scheduled()[2].alertBody, "school_3 请求加你为好友");
    EXPECT_EQ(media().messageSoundCount(), 1) << "a friend request sounds in the background too";
}

TEST_F(NewMessageAnnouncerTest, AGroupMessageInsideTheQuietHoursOrFromAnIgnoredGroupGivesNoNotification)
{
    ui::Application::shared().launch();
    ui::Application::shared().enterBackground();
    im->options = {1, true, 22, 7};
    moveToHour(23);
    announcer.announceMessage(textMessage("school_2", "late", true));
    moveToHour(3);
    announcer.announceMessage(textMessage("school_2", "after midnight", true));
    EXPECT_TRUE(scheduled().empty());
    // The clock still stands at hour 3. Only the missing group flag differs from the message
    // before, so that flag is what lets this one through.
    announcer.announceMessage(textMessage("school_2", "a friend at night"));
    EXPECT_EQ(scheduled().size(), 1u) << "the quiet hours concern groups only";
    moveToHour(12);
    announcer.announceMessage(textMessage("school_2", "noon", true));
    EXPECT_EQ(scheduled().size(), 2u);
    // At noon the quiet hours are over, which leaves the ignored list as the only reason for the
    // count to stay at 2.
    im->ignored = {"class_3"};
    announcer.announceMessage(textMessage("school_2", "ignored", true));
    EXPECT_EQ(scheduled().size(), 2u);
}

}  // namespace new_message_announcer_test
