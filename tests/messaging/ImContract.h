/*
 * Drives clients through one test server and checks both what their listeners recorded and what
 * the message store returns afterwards. A test signs clients in through the fixture, acts on one
 * of them, and calls settle or advance before it looks at the other, because results arrive as
 * work posted to the loop they share. settle runs that work with the virtual clock standing still;
 * advance also moves the clock, which attachment steps and repeated connection attempts wait for.
 * The server and the home folder last for the whole test, so a client made later for the same
 * account finds what an earlier one left in both.
 */
#pragma once

// The IM service's contract, run on every transport we have a test server for (each test binary includes
// this once and instantiates the suites with its servers): sign-in, chat both ways, offline delivery, friend
// requests, ext, the forced logouts, read flags and windows. `ImFaultContractTest` holds what needs faults on
// demand or attachments moving in steps on the virtual clock: delivery states and resending, attachments
// with their download states and progress, history across a restart with a failed message.

#include "messaging/ImContractFixture.h"

namespace imcontract {

// Transports whose test server takes faults on demand and moves attachments on the virtual clock.
class ImFaultContractTest : public ImContractTest {};

// The fixture's login returns the error, if there was one, so EXPECT_TRUE on it means the sign-in
// was refused and EXPECT_FALSE means it went through.
TEST_P(ImContractTest, ALoginNeedsTheAccountsOwnPassword)
{
    Client lucy = client();
    EXPECT_TRUE(login(lucy, "school_1", accounts.at("school_2"))) << "another account's password";
    EXPECT_TRUE(login(lucy, "school_1", ""));
    EXPECT_TRUE(login(lucy, "school_9", "anything")) << "no such account";
    // One client made all three refused attempts, so a user name or an open store left behind by
    // any of them would show here.
    EXPECT_FALSE(lucy.im->isLoggedIn());
    EXPECT_EQ(lucy.im->loginUserName(), "");
    EXPECT_TRUE(lucy.im->loadAllConversations().empty());

    // Uses the client that was just refused three times: a refusal must not keep it from signing
    // in later.
    EXPECT_FALSE(login(lucy, "school_1", accounts.at("school_1")));
    EXPECT_TRUE(lucy.im->isLoggedIn());
    EXPECT_TRUE(lucy.im->isConnected());
    EXPECT_EQ(lucy.im->loginUserName(), "school_1");
    EXPECT_TRUE(lucy.heard->heard("connection 0"));
}

TEST_P(ImContractTest, TwoClientsChatBothWays)
{
    // Both sign in before anything is sent, so the messages below take the live path and not the
    // offline one.
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");

    const ImMessage hello = lucy.im->sendMessage(text("school_2", "hello Tom"));
    settle();
    ASSERT_EQ(tom.heard->received.size(), 1u);
    // This refers into the listener's vector, which may move its elements when it grows, so use it
    // only until the next message reaches Tom.
    const ImMessage& got = tom.heard->received[0];
    EXPECT_EQ(got.messageId, hello.messageId);
    EXPECT_EQ(got.from, "school_1");
    // Lucy addressed the message with chatter school_2, but Tom must see school_1 there: on each
    // side the chatter is the other party, and it names the conversation.
    EXPECT_EQ(got.chatter, "school_1");
    // The sender's and the receiver's copies must carry the same time. The test of windows before
    // a time relies on it, as it asks Tom's store with Lucy's timestamps.
    EXPECT_EQ(got.timestamp, hello.timestamp);
    EXPECT_FALSE(got.isRead);
    EXPECT_TRUE(tom.heard->heard("received school_1: hello Tom"));
    EXPECT_TRUE(tom.heard->heard("unread changed"));

    tom.im->sendMessage(text("school_1", "hi Lucy"));
    settle();
    EXPECT_TRUE(lucy.heard->heard("received school_2: hi Lucy"));

    const svc::ImConversation withTom{"school_2", false};
    const svc::ImConversation withLucy{"school_1", false};
    EXPECT_EQ(texts(lucy.im->loadAllMessages(withTom)), (std::vector<std::string>{"hello Tom", "hi Lucy"}));
    EXPECT_EQ(texts(tom.im->loadAllMessages(withLucy)), (std::vector<std::string>{"hello Tom", "hi Lucy"}));
    EXPECT_EQ(lucy.im->unreadMessagesCount(withTom), 1) << "her own message counts as read";
    ASSERT_EQ(lucy.im->loadAllConversations().size(), 1u);
    EXPECT_EQ(lucy.im->loadAllConversations()[0].chatter, "school_2");
}

TEST_P(ImContractTest, MessagesAndRequestsKeptWhileAwayComeAtLoginBeforeTheAllReceivedEvent)
{
    Client lucy = signedIn("school_1");
    lucy.im->sendMessage(text("school_2", "one"));
    // Puts the two sends a second apart on the virtual clock, so the order checked below does not
    // rest on a tie.
    advance(1);
    lucy.im->sendMessage(text("school_2", "two"));
    lucy.im->addBuddy("school_2", "Lucy|school_1", nullptr);
    server->sendAs("school_notice", text("school_2", "New homework", {{"homework", 1}}));
    // Everything has to be with the server before Tom signs in; otherwise part of it could reach
    // him as live traffic after the offline events.
    settle();
    // Tom has not signed in yet, so a message is reported as sent once the server has taken it,
    // not once its receiver has it.
    EXPECT_EQ(lucy.heard->count("sent 2"), 2) << "the server took both for Tom";

    Client tom = signedIn("school_2");
    const auto& events = tom.heard->events;
    // An event that was not recorded gets the position events.size(), which is less than no other
    // position, so a missing event on the left of an EXPECT_LT fails the check.
    const auto at = [&](const std::string& event) { return std::find(events.begin(), events.end(), event) - events.begin(); };
    ASSERT_TRUE(tom.heard->heard("offline end"));
    EXPECT_LT(at("offline begin"), at("received school_1: one"));
    EXPECT_LT(at("received school_1: one"), at("received school_1: two"));
    EXPECT_LT(at("received school_1: two"), at("buddy request school_1: Lucy|school_1"));
    EXPECT_LT(at("received school_notice: New homework"), at("offline end"));
    EXPECT_EQ(tom.heard->received.back().ext, (nlohmann::json{{"homework", 1}}));
    // Counts only Lucy's two texts. The homework notice lies in the conversation with
    // school_notice, and the friend request is not a message.
    EXPECT_EQ(tom.im->unreadMessagesCount({"school_1", false}), 2);
}

TEST_P(ImContractTest, AnAcceptedRequestMakesBothFriends)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    // The outer optional tells whether the callback ran, the inner one holds its error. Success
    // assigns an empty inner value, which still fills the outer one, so `added` is then true and
    // `*added` false.
    std::optional<std::optional<svc::ImError>> added;
    lucy.im->addBuddy("school_2", "Lucy|school_1", [&](std::optional<svc::ImError> error) { added = error; });
    EXPECT_FALSE(added) << "never inside the call";
    settle();
    ASSERT_TRUE(added);
    // No error here means just that the request went out; Tom has not answered it yet.
    EXPECT_FALSE(*added);
    EXPECT_TRUE(tom.heard->heard("buddy request school_1: Lucy|school_1"));

    // Starts as false and turns true only in a callback without an error, so a callback that never
    // comes fails the check as well.
    bool accepted = false;
    tom.im->acceptBuddyRequest("school_1", [&](std::optional<svc::ImError> error) { accepted = !error; });
    settle();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(lucy.heard->heard("accepted by school_2"));
    for (Client* who : {&lucy, &tom}) {
        const auto list = who->im->buddyList();
        ASSERT_EQ(list.size(), 1u);
        // Right after the acceptance any state but None will do. The full Both is asked for
        // further down, from a list fetched at a new sign-in.
        EXPECT_NE(list[0].followState, ImFollowState::None) << who->im->loginUserName();
    }
    EXPECT_EQ(lucy.im->buddyList()[0].userName, "school_2");

    Client lucyAgain = client();
    // Has to be set before the login, since the fetch it turns on is part of signing in.
    lucyAgain.im->setIsAutoFetchBuddyList(true);
    EXPECT_FALSE(login(lucyAgain, "school_1", accounts.at("school_1")));
    // Nothing is settled between the login and this line: with the automatic fetch on, the list
    // must be there when login returns.
    ASSERT_EQ(lucyAgain.im->buddyList().size(), 1u) << "fetched by itself at login";
    EXPECT_EQ(lucyAgain.im->buddyList()[0].followState, ImFollowState::Both);
}

// A chat asks the buddy list who is a friend: it comes by itself at every sign-in, fetched or not.
TEST_P(ImContractTest, TheBuddyListIsToldAtSignInWithoutAFetch)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    befriend(lucy, tom);

    Client lucyAgain = client();
    // Tells a list that has not come yet from one that is known and empty; buddyList() alone could
    // not show the difference.
    EXPECT_FALSE(lucyAgain.im->isBuddyListKnown());
    EXPECT_FALSE(login(lucyAgain, "school_1", accounts.at("school_1")));
    // No fetch was asked for, so the list may come some time after the login has finished, and the
    // test has to wait for it.
    ASSERT_TRUE(settleUntil([&] { return lucyAgain.im->isBuddyListKnown(); }));
    ASSERT_EQ(lucyAgain.im->buddyList().size(), 1u);
    EXPECT_EQ(lucyAgain.im->buddyList()[0].userName, "school_2");
    EXPECT_EQ(lucyAgain.im->buddyList()[0].followState, ImFollowState::Both);
    ASSERT_EQ(lucyAgain.heard->buddies.size(), 1u) << "told to the listeners";
    EXPECT_EQ(lucyAgain.heard->buddies[0].userName, "school_2");

    lucyAgain.im->logoff(false, nullptr);
    // Checked without settling, so logoff must forget the list inside the call and not in work it
    // posts.
    EXPECT_FALSE(lucyAgain.im->isBuddyListKnown()) << "signed out";
}

TEST_P(ImContractTest, ARejectedRequestLeavesNoFriendship)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    lucy.im->addBuddy("school_2", "Lucy|school_1", nullptr);
    settle();
    tom.im->rejectBuddyRequest("school_1", "not now", nullptr);
    settle();
    EXPECT_TRUE(lucy.heard->heard("rejected by school_2: not now"));
    // Accepts two outcomes: no entry for the other side at all, or an entry whose state is None.
    for (Client* who : {&lucy, &tom})
        for (const auto& buddy : who->im->buddyList()) EXPECT_EQ(buddy.followState, ImFollowState::None);

    bool refused = false;
    // Tom's client is the one that rejected the request, and accepting afterwards must report an
    // error, not quietly make the friendship.
    tom.im->acceptBuddyRequest("school_1", [&](std::optional<svc::ImError> error) { refused = error.has_value(); });
    settle();
    EXPECT_TRUE(refused) << "a rejected request cannot be accepted later";
}

TEST_P(ImContractTest, ARemovedFriendIsGoneOnBothSides)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    befriend(lucy, tom);
    // Makes sure the friendship exists first; without this, the empty lists at the end would prove
    // nothing about the removal.
    ASSERT_EQ(tom.im->buddyList().size(), 1u);

    bool removed = false;
    lucy.im->removeBuddy("school_2", true, [&](std::optional<svc::ImError> error) { removed = !error; });
    settle();
    EXPECT_TRUE(removed);
    EXPECT_TRUE(tom.heard->heard("removed by school_1"));
    EXPECT_TRUE(lucy.im->buddyList().empty());
    EXPECT_TRUE(tom.im->buddyList().empty());
}

TEST_P(ImFaultContractTest, DeliveryGoesFromSendingToDeliveredAndAFailureToDeliveredByResending)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    const svc::ImConversation withTom{"school_2", false};

    // The returned message is a copy made at the time of the call and stays at Sending, so later
    // states are read from the store through latestMessage.
    const ImMessage first = lucy.im->sendMessage(text("school_2", "first"));
    EXPECT_EQ(first.deliveryState, ImDeliveryState::Sending);
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Sending) << "stored at once";
    settle();
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Delivered);

    // Must be set before the send it is meant for. It covers one send, so the resend further down
    // goes through.
    server->failNextSend();
    const ImMessage second = lucy.im->sendMessage(text("school_2", "second"));
    settle();
    // The listener gets one entry for each finished send, so index 1 is the second message; the
    // size is asserted before that index is used.
    ASSERT_EQ(lucy.heard->sent.size(), 2u);
    EXPECT_EQ(lucy.heard->sent[1].deliveryState, ImDeliveryState::Failed);
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Failed);
    EXPECT_EQ(tom.heard->received.size(), 1u);

    const ImMessage again = lucy.im->resendMessage(lucy.heard->sent[1]);
    // Resending keeps the id, so the stored message changes its state in place and no second one
    // appears beside it.
    EXPECT_EQ(again.messageId, second.messageId);
    EXPECT_EQ(again.deliveryState, ImDeliveryState::Sending);
    settle();
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Delivered);
    ASSERT_EQ(tom.heard->received.size(), 2u);
    EXPECT_EQ(tom.heard->received[1].text, "second");
}

// Runs in three stretches of two virtual seconds: the picture goes up, then its thumbnail comes
// down, then the picture itself comes down once Tom asks for it.
TEST_P(ImFaultContractTest, APictureGoesUpFirstAndComesDownWithItsThumbnailAndProgress)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    const std::string bytes = testsupport::patternBytes(5000);
    const std::string original = picture(bytes).string();
    const ImMessage sent = lucy.im->sendMessage(draft("school_2", ImMessageBody::pictureBody(original, {640, 480}, "image.jpg")));
    // The clock stands still in settle, so the upload cannot get ahead and the message must still
    // be waiting for it.
    settle();
    EXPECT_TRUE(tom.heard->received.empty()) << "the picture is still going up";
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Sending);
    advance(2);
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Delivered);
    ASSERT_EQ(tom.heard->received.size(), 1u);
    // A copy of the body as it was on arrival. It does not follow later downloads, which is why it
    // is read again after each step.
    ImMessageBody body = tom.heard->received[0].firstBody();
    EXPECT_EQ(body.type, ImBodyType::Picture);
    EXPECT_EQ(body.size.width, 640);
    EXPECT_EQ(body.displayName, "image.jpg");
    EXPECT_EQ(body.attachmentState, ImDownloadState::Downloading);
    EXPECT_EQ(body.thumbnailState, ImDownloadState::Downloading);

    advance(2);
    const svc::ImConversation withLucy{"school_1", false};
    body = tom.im->latestMessage(withLucy)->firstBody();
    EXPECT_EQ(body.thumbnailState, ImDownloadState::Downloaded) << "the thumbnail comes by itself";
    // The thumbnail is expected to hold the very bytes of the picture, as the test server makes no
    // smaller image.
    EXPECT_EQ(testsupport::readFile(body.thumbnailLocalPath), bytes);

    std::vector<double> steps;
    std::optional<ImMessage> fetched;
    // The callbacks write to the locals above by reference, so they have to run before the test
    // ends; the advance below sees to that.
    tom.im->fetchMessageAttachment(*tom.im->latestMessage(withLucy), [&](double done) { steps.push_back(done); },
                                   [&](const ImMessage& message, std::optional<svc::ImError> error) {
                                       EXPECT_FALSE(error);
                                       fetched = message;
                                   });
    advance(2);
    ASSERT_TRUE(fetched);
    // Progress is a fraction of the whole, not a number of bytes: four equal steps that end
    // exactly at 1.0.
    EXPECT_EQ(steps, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(tom.heard->progress.back(), 1.0);
    body = fetched->firstBody();
    EXPECT_EQ(body.attachmentState, ImDownloadState::Downloaded);
    EXPECT_EQ(testsupport::readFile(body.localPath), bytes);
    // The folder bears the name of the receiving account, school_2, not that of the sender.
    const auto folder = fnd::StorageFolders::caches() / "IM" / "school_2";
    EXPECT_EQ(std::filesystem::path(body.localPath).parent_path(), folder);
    // The sender called the picture "image.jpg". If that name were used on disk, two pictures sent
    // under it would share one path.
    EXPECT_EQ(std::filesystem::path(body.localPath).filename().string().find("image"), std::string::npos)
        << "our own name, not the sender's";
    // The path must be in the store as well, not just in the message handed to the callback, or a
    // chat opened later would not find the file.
    EXPECT_EQ(tom.im->latestMessage(withLucy)->firstBody().localPath, body.localPath) << "stored";
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->firstBody().localPath, original) << "the sender keeps hers";
}

TEST_P(ImFaultContractTest, AVoiceComesDownByItselfAndAFailedFetchSaysSo)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    // Lies outside the service's own IM folder in the caches, as a file recorded or picked
    // elsewhere would.
    const auto file = home.path() / "outside" / "voice.amr";
    testsupport::writeFile(file, "#!AMR\n" + testsupport::patternBytes(320));
    lucy.im->sendMessage(draft("school_2", ImMessageBody::voiceBody(file.string(), 3, "audio")));
    advance(2);
    ASSERT_EQ(tom.heard->received.size(), 1u);
    EXPECT_EQ(tom.heard->received[0].firstBody().attachmentState, ImDownloadState::Downloading);
    EXPECT_EQ(tom.heard->received[0].firstBody().duration, 3);
    // The first advance was for the upload, this one is for the download. A voice needs no fetch
    // call, unlike the picture in the test before.
    advance(2);
    const svc::ImConversation withLucy{"school_1", false};
    ImMessageBody body = tom.im->latestMessage(withLucy)->firstBody();
    EXPECT_EQ(body.attachmentState, ImDownloadState::Downloaded);
    // The display name "audio" has no extension, yet the saved file must end in .amr.
    EXPECT_EQ(std::filesystem::path(body.localPath).extension(), ".amr");
    EXPECT_EQ(testsupport::readFile(body.localPath), testsupport::readFile(file));
    EXPECT_TRUE(tom.heard->heard("attachment changed"));

    // Set only after the automatic download is over, so that it strikes the fetch below.
    server->failNextDownload();
    std::optional<svc::ImError> failure;
    tom.im->fetchMessageAttachment(*tom.im->latestMessage(withLucy), nullptr,
                                   [&](const ImMessage&, std::optional<svc::ImError> error) { failure = error; });
    advance(2);
    EXPECT_TRUE(failure);
    // The voice was Downloaded before. Asking again starts a new download, and when that fails the
    // stored state goes back to Failed.
    EXPECT_EQ(tom.im->latestMessage(withLucy)->firstBody().attachmentState, ImDownloadState::Failed);
    EXPECT_TRUE(tom.heard->heard("attachment failed"));
}

TEST_P(ImFaultContractTest, AFailedUploadFailsTheMessageWhichTheReceiverNeverSees)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    server->failNextUpload();
    lucy.im->sendMessage(draft("school_2", ImMessageBody::pictureBody(picture("x").string(), {1, 1}, "image.jpg")));
    // Two seconds would be enough for the whole upload, so an empty list at Tom's side means the
    // message was held back, not just late.
    advance(2);
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Failed);
    EXPECT_TRUE(tom.heard->received.empty());
    // The fault covered one upload only. Resending sends the picture up again, so it needs its own
    // two seconds before the message is delivered.
    lucy.im->resendMessage(*lucy.im->latestMessage({"school_2", false}));
    advance(2);
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Delivered);
    EXPECT_EQ(tom.heard->received.size(), 1u);
}

TEST_P(ImContractTest, TheExtTravelsAndAChangedExtIsStoredBack)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    // The value of "pk" is JSON kept as a string. It must arrive as that same string; a transport
    // that parsed it into an object would fail the comparison.
    const nlohmann::json ext = {{"pk", R"({"vs":0,"pkId":"77","result":-2})"}, {"pkId", "77"}};
    lucy.im->sendMessage(text("school_2", "a challenge", ext));
    settle();
    ASSERT_EQ(tom.heard->received.size(), 1u);
    EXPECT_EQ(tom.heard->received[0].ext, ext);

    ImMessage changed = tom.heard->received[0];
    changed.ext["isPlayed"] = true;
    bool stored = false;
    // The loop's thread is blocked in join while the call runs, so updateMessageExt must finish
    // without waiting for work on the loop. The join also makes `stored` ready to read.
    std::thread([&] { stored = tom.im->updateMessageExt(changed); }).join();
    EXPECT_TRUE(stored) << "from another thread";
    EXPECT_EQ(tom.im->latestMessage({"school_1", false})->ext, changed.ext);

    lucy.im->sendMessage(text("school_2", "plain"));
    settle();
    EXPECT_TRUE(tom.heard->received[1].ext.is_null()) << "no ext stays none";
}

TEST_P(ImContractTest, ASecondLoginElsewhereAndADeletedAccountEndTheSession)
{
    Client lucy = signedIn("school_1");
    // Both clients share the loop, so settling for this login also brings the first one the news
    // that it was replaced.
    Client lucyElsewhere = signedIn("school_1");
    EXPECT_TRUE(lucy.heard->heard("logged in elsewhere"));
    EXPECT_FALSE(lucy.im->isConnected());
    EXPECT_TRUE(lucyElsewhere.im->isConnected());
    EXPECT_FALSE(lucyElsewhere.heard->heard("logged in elsewhere"));

    Client tom = signedIn("school_2");
    // Addressed to the account, not to a client: only the newer session may get it.
    tom.im->sendMessage(text("school_1", "to the new one"));
    settle();
    EXPECT_TRUE(lucyElsewhere.heard->heard("received school_2: to the new one"));
    EXPECT_FALSE(lucy.heard->heard("received school_2: to the new one"));

    server->deleteAccount("school_2");
    settle();
    EXPECT_TRUE(tom.heard->heard("removed from the server"));
    EXPECT_FALSE(tom.im->isConnected());
    // A new client with the password that used to work, so the refusal can only come from the
    // account being gone.
    Client tomAgain = client();
    EXPECT_TRUE(login(tomAgain, "school_2", accounts.at("school_2")));
}

TEST_P(ImContractTest, AServerOutOfReachAtSignInIsReachedLaterWithWhatItKeptAndWhatWasSentMeanwhile)
{
    // Handed over while the server can still be reached, so it is already kept there when the
    // connection is cut.
    server->sendAs("school_2", text("school_1", "kept for you"));
    settle();
    server->setReachable(false);
    Client lucy = client();
    EXPECT_FALSE(login(lucy, "school_1", accounts.at("school_1"))) << "signed in, though not connected";
    EXPECT_TRUE(lucy.im->isLoggedIn());
    EXPECT_FALSE(lucy.im->isConnected());
    EXPECT_EQ(lucy.im->connectionState(), svc::kImConnecting) << "a try again is due";
    EXPECT_TRUE(lucy.heard->heard("connection 2")) << "told while it was trying";
    EXPECT_FALSE(lucy.heard->heard("connection 1")) << "never told it was down for good";

    const ImMessage away = lucy.im->sendMessage(text("school_2", "sent while away"));
    settle();
    // Searches by id in the whole conversation. A message that is missing counts as Sending, which
    // meets neither the Failed nor the Delivered expected of it.
    const auto stateOfAway = [&] {
        for (const ImMessage& one : lucy.im->loadAllMessages({"school_2", false}))
            if (one.messageId == away.messageId) return one.deliveryState;
        return ImDeliveryState::Sending;
    };
    EXPECT_EQ(stateOfAway(), ImDeliveryState::Failed) << "kept, to resend";

    advance(1.5); // the first try again, 1 s after the sign-in, meets the server still away
    EXPECT_FALSE(lucy.im->isConnected());
    server->setReachable(true); // back 1.5 s after the sign-in; the next try comes 2 s after the first
    // Traced: the tries fall 1 s and 3 s after the sign-in and the clock stands at 1.5 s. The
    // first turn reaches 2.5 s, still without a connection; the second reaches 3.5 s, past the try
    // that succeeds, and ends the loop.
    for (int second = 0; second < 3 && !lucy.im->isConnected(); ++second) advance(1);
    // A real server's client tries again 1, 2 and 4 s apart on the real clock, which the loop above does not move;
    // on a loaded machine the server may be back only after the second try.
    if (server->clientsRetryInRealTime()) settleUntil([&] { return lucy.im->isConnected(); });
    ASSERT_TRUE(lucy.im->isConnected()) << "never given up";
    EXPECT_EQ(lucy.im->connectionState(), svc::kImConnected);
    EXPECT_TRUE(lucy.heard->heard("received school_2: kept for you"));

    Client tom = signedIn("school_2");
    // `away` is the copy from before the failure; its id is enough to find the stored message and
    // move it to Delivered.
    lucy.im->resendMessage(away);
    EXPECT_TRUE(settleUntil([&] { return tom.heard->heard("received school_1: sent while away"); }));
    EXPECT_EQ(stateOfAway(), ImDeliveryState::Delivered);
}

// Seven messages go in and five stay. Four are in Tom's conversation, counting Lucy's own, and one
// is in the school's; the two repeats are dropped because the same sender had already used the
// same id.
TEST_P(ImContractTest, AMessageIsKnownByItsSenderAndIdSoAnotherSenderCannotHideOne)
{
    Client lucy = signedIn("school_1");
    const auto from = [&](const std::string& sender, const std::string& id, const std::string& words) {
        ImMessage message = text("school_1", words);
        message.messageId = id;
        server->sendAs(sender, message);
        settle();
    };
    const ImMessage own = lucy.im->sendMessage(text("school_2", "mine"));
    settle();
    from("school_2", "dup-1", "Tom first");
    from("school_notice", "dup-1", "the school reuses Tom's id");
    // This id is what "school_notice", a slash and "dup-1" make when joined, so a store that told
    // messages apart by such a joined text could mix up the two senders.
    from("school_2", "school_notice/dup-1", "Tom takes the school's next id");
    from("school_notice", "dup-1", "the school again: delivered twice");
    from("school_2", own.messageId, "Tom reuses Lucy's own id");
    from("school_2", "dup-1", "Tom again: delivered twice");

    EXPECT_EQ(texts(lucy.im->loadAllMessages({"school_2", false})),
              (std::vector<std::string>{"mine", "Tom first", "Tom takes the school's next id", "Tom reuses Lucy's own id"}));
    EXPECT_EQ(texts(lucy.im->loadAllMessages({"school_notice", false})),
              std::vector<std::string>{"the school reuses Tom's id"});
    // The repeat of "dup-1" came last, but a dropped message must not become the latest one.
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->text, "Tom reuses Lucy's own id");
    EXPECT_EQ(lucy.heard->count("received school_2: Tom first"), 1);
}

TEST_P(ImContractTest, AMessageCutOffWhileSendingIsFailedAtTheNextLoginSoItCanBeResent)
{
    {
        Client lucy = signedIn("school_1");
        lucy.im->sendMessage(text("school_2", "cut off"));
        // Nothing may be settled between the send and the end of this block, or the answer could
        // arrive and the message would no longer be cut off.
        EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Sending);
        // The process ends here: no answer ever reaches this client.
    }
    // Runs whatever the departed client left on the loop, before a new one opens the same
    // account's history.
    settle();
    Client lucy = signedIn("school_1");
    const auto kept = lucy.im->latestMessage({"school_2", false});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "cut off");
    EXPECT_EQ(kept->deliveryState, ImDeliveryState::Failed) << "never a spinner for good";

    Client tom = signedIn("school_2");
    lucy.im->resendMessage(*kept);
    settle();
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Delivered);
    EXPECT_TRUE(tom.heard->heard("received school_1: cut off"));
}

TEST_P(ImContractTest, ReadFlagsUnreadCountsAndWindowsBeforeATime)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    std::vector<ImMessage> sent;
    for (int i = 1; i <= 5; ++i) {
        sent.push_back(lucy.im->sendMessage(text("school_2", "m" + std::to_string(i))));
        // Gives each message its own second, so that a time can separate one from the next.
        advance(1);
    }
    const svc::ImConversation withLucy{"school_1", false};
    EXPECT_EQ(tom.im->unreadMessagesCount(withLucy), 5);

    // sent[3] is m4. Before it lie m1, m2 and m3; the limit of 2 keeps the newest two of them,
    // returned as m2, m3.
    const auto window = tom.im->loadMessagesBefore(withLucy, 2, sent[3].timestamp);
    EXPECT_EQ(texts(window), (std::vector<std::string>{"m2", "m3"})) << "the newest two before m4, oldest first";
    // The time given is itself left out: asking before m1 returns nothing, not even m1, though up
    // to 10 were allowed.
    EXPECT_EQ(texts(tom.im->loadMessagesBefore(withLucy, 10, sent[0].timestamp)), std::vector<std::string>{});
    EXPECT_EQ(tom.im->latestMessage(withLucy)->text, "m5");

    // The five arrivals have already caused such events, so the checks below count from here and
    // not from zero.
    const auto before = tom.heard->count("unread changed");
    tom.im->markMessageRead(withLucy, sent[0].messageId);
    settle();
    EXPECT_EQ(tom.im->unreadMessagesCount(withLucy), 4);
    EXPECT_EQ(tom.heard->count("unread changed"), before + 1);
    tom.im->markMessageRead(withLucy, sent[0].messageId);
    settle();
    EXPECT_EQ(tom.heard->count("unread changed"), before + 1) << "nothing changed, nothing told";
    tom.im->markAllMessagesRead(withLucy);
    settle();
    EXPECT_EQ(tom.im->unreadMessagesCount(withLucy), 0);

    // Takes away m5, the newest, so the latest message has to be found anew among those left.
    tom.im->removeMessage(withLucy, sent[4].messageId);
    EXPECT_EQ(tom.im->latestMessage(withLucy)->text, "m4");
    EXPECT_TRUE(tom.im->removeConversation("school_1", true));
    EXPECT_TRUE(tom.im->loadAllConversations().empty());
    EXPECT_TRUE(tom.im->loadAllMessages(withLucy).empty());
}

TEST_P(ImFaultContractTest, HistoryAndStatesSurviveARestartAndStayWithTheirAccount)
{
    {
        Client lucy = signedIn("school_1");
        Client tom = signedIn("school_2");
        lucy.im->sendMessage(text("school_2", "kept"));
        settle();
        server->failNextSend();
        lucy.im->sendMessage(text("school_2", "failed"));
        settle();
        tom.im->sendMessage(text("school_1", "reply"));
        settle();
        // Opens a conversation without any message in it. It must survive the restart too, and
        // makes the second of the two counted below.
        lucy.im->conversationForChatter("school_notice", false);
        // An orderly sign-out, settled before the clients go away, unlike the send cut off in the
        // earlier test.
        lucy.im->logoff(true, nullptr);
        settle();
    }
    Client lucy = signedIn("school_1");
    const auto history = lucy.im->loadAllMessages({"school_2", false});
    ASSERT_EQ(texts(history), (std::vector<std::string>{"kept", "failed", "reply"}));
    EXPECT_EQ(history[0].deliveryState, ImDeliveryState::Delivered);
    EXPECT_EQ(history[1].deliveryState, ImDeliveryState::Failed);
    EXPECT_FALSE(history[2].isRead);
    EXPECT_EQ(lucy.im->loadAllConversations().size(), 2u);

    lucy.im->logoff(false, nullptr);
    settle();
    // History belongs to the signed-in account, so it cannot be reached after the sign-out,
    // although it is still on disk.
    EXPECT_TRUE(lucy.im->loadAllConversations().empty()) << "nobody signed in";
    Client tom = signedIn("school_2");
    // His one conversation is the one with school_1. Both accounts use the same home folder, so
    // their stores have to be kept apart by account.
    EXPECT_EQ(tom.im->loadAllConversations().size(), 1u) << "Tom never sees Lucy's notice conversation";
}

} // namespace imcontract
