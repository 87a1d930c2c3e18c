// The chat's media over two clients of the in-process IM server: hold-to-talk and its outcomes, voice
// bubbles (the played mark across a restart, a failed download fetched again), album pictures sent in pick
// order, photos too large to send whole scaled down and those that cannot be sent told, and picture and video
// bubbles that fetch before they open.

#include "host/qt/QtImageCodec.h"
#include "messaging/ImStrings.h"
#include "messaging/chat/ChatBubbleBaseView.h"
#include "messaging/chat/ChatComposer.h"
#include "messaging/chat/ChatMessageActions.h"
#include "messaging/chat/ChatRecordView.h"
#include "messaging/chat/ChatScreenFixture.h"
#include "messaging/chat/ChatToolBar.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Hint.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/PhotoBrowserViewController.h"
#include "platform/ui/PhotoPickerViewController.h"
#include "support/CodePictures.h"
#include "support/FileBytes.h"
#include "support/LargePictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace chattest {
namespace chat_media_test {

// Sets up a chat between the pupil (lily) and Lucy with a made-up recording and a real picture
// codec. The helpers split along the same line: lucySends and its voice variant act on the other
// side, storedOf and attachmentHere read the pupil's store, and tapBubble, visibleHint and
// presented look at the screen. Transfers need the clock to move, so a test waits for their result
// with until before it checks anything.
class ChatMediaTest : public ChatScreenTest {
protected:
    ChatMediaTest()
    {
        // The recorder gets 40,000 samples of a sine with a peak of 8000, well inside the 16-bit
        // range, so no microphone is needed.
        media::PcmAudio tone;
        for (int i = 0; i < 8000 * 5; ++i) tone.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.3)));
        media().setRecordingSource(tone);
        ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
    }
    // The codec is installed for the whole process, so it is taken out again for the tests that
    // follow.
    ~ChatMediaTest() override { ui::ImageCodec::install(nullptr); }

    // Runs the loop, moving the clock in steps (transfers take time on it), until `predicate` holds.
    bool until(const std::function<bool()>& predicate)
    {
        // At most 80 rounds, each moving the clock on by 0.25 after a short run of the loop, which
        // is 20 in all. The predicate is asked once more at the end because the last step may have
        // fulfilled it. Running out gives false rather than a failure, so callers wrap the call in
        // ASSERT_TRUE.
        for (int step = 0; step < 80; ++step) {
            if (driver().runUntil(predicate, 0.05)) return true;
            driver().advance(0.25);
        }
        return predicate();
    }

    // Lucy sends a message with `body`; it is stored on the pupil's side once this returns.
    svc::ImMessage lucySends(svc::ImMessageBody body)
    {
        auto draft = messageFrom(kLucy, std::move(body), nullptr, "");
        // Lucy's client sends the draft, and seen from there the other party is the pupil.
        draft.chatter = kMe;
        const auto sent = lucy->sendMessage(draft);
        EXPECT_TRUE(until([&] { return storedOf(sent.messageId).has_value(); }));
        // This is the pupil's stored copy, so its path and download states are those of the
        // receiving side, not of the sender.
        return *storedOf(sent.messageId);
    }
    std::optional<svc::ImMessage> storedOf(const std::string& id)
    {
        // The store is read anew on each call. A message returned earlier is a copy and does not
        // follow a download, so polling has to come through here.
        for (auto& message : lily->loadAllMessages(lily->conversationForChatter(kLucy, false)))
            if (message.messageId == id) return message;
        return std::nullopt;
    }
    bool attachmentHere(const std::string& id, bool thumbnail = false)
    {
        const auto stored = storedOf(id);
        if (!stored) return false;
        // Thumbnail and attachment have separate states, and a picture can have the first without
        // the second.
        const auto state = thumbnail ? stored->firstBody().thumbnailState : stored->firstBody().attachmentState;
        return state == svc::ImDownloadState::Downloaded;
    }
    std::filesystem::path writeFile(const std::string& name, const std::string& bytes)
    {
        const auto path = home() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path writePicture(const std::string& name, int width, int height)
    {
        const auto path = home() / name;
        // Four bytes per pixel, all the same value: the tests tell pictures apart by their size,
        // not by what they show.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 200);
        testsupport::writeRgbaPng(path, width, height, rgba.data());
        return path;
    }
    svc::ImMessage lucySendsVoice()
    {
        return lucySends(svc::ImMessageBody::voiceBody(writeFile("hello.amr", "#!AMR\nvoice").string(), 3, "audio"));
    }
    bool tapBubble(const std::shared_ptr<MessageModel>& model)
    {
        auto* cell = cellOf(model);
        // A missing cell or bubble gives false as well, so an ASSERT_TRUE around the call also
        // covers a message that is not on screen.
        return cell && cell->bubbleView() && driver().tap(*cell->bubbleView());
    }
    ui::Hint* visibleHint(const std::string& text)
    {
        for (auto* hint : ui::Hint::visibleHints())
            if (hint->text() == text) return hint;
        return nullptr;
    }
    template <class T>
    T* presented()
    {
        // Gives the first presented controller of the wanted type, or null while there is none, so
        // it can serve as a condition for until.
        for (auto* controller : driver().presentedChain())
            if (auto* found = dynamic_cast<T*>(controller)) return found;
        return nullptr;
    }
};

TEST_F(ChatMediaTest, HoldToTalkEndsInAVoiceMessageOrItsHintAndSendsNothingAfterAnError)
{
    open(kLucy, 0);
    auto& bar = chat->chatToolBar();
    ASSERT_TRUE(driver().tap(*driver().findByName("styleChangeButton")));
    driver().settle();

    // A release with no recording behind it: the recorder was never started.
    chat->didFinishRecordingVoiceAction();
    driver().advance(0.1);
    auto* notStarted = visibleHint("录音没有开始");
    ASSERT_NE(notStarted, nullptr);
    // The position is copied now, because the clock moves on before the second hint appears and
    // this one may be gone by then.
    const double notStartedY = notStarted->center().y;
    driver().advance(3);

    ASSERT_TRUE(driver().longPress(bar.recordButton(), 0.3));
    driver().advance(0.1);
    auto* tooShort = visibleHint("录音时间过短");
    ASSERT_NE(tooShort, nullptr);
    // The hint for a short recording stands 40 points lower than the one for a recording that did
    // not start.
    EXPECT_DOUBLE_EQ(tooShort->center().y - notStartedY, 40);
    driver().advance(3);
    settle();
    EXPECT_TRUE(chat->dataSource().empty());
    EXPECT_EQ(storedCount(kLucy), 0u);

    // The hold of 2.2 is reported as a length of 2, in the pupil's model and in Lucy's received
    // message alike.
    ASSERT_TRUE(driver().longPress(bar.recordButton(), 2.2));
    ASSERT_TRUE(until([&] { return lastModel() && lastModel()->status == 2; }));
    EXPECT_EQ(lastModel()->type, 5);
    EXPECT_EQ(lastModel()->time, 2);
    const auto received = lucy->loadAllMessages(lucy->conversationForChatter(kMe, false));
    // Exactly one message on Lucy's side also shows that the two earlier releases sent nothing.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].firstBody().type, svc::ImBodyType::Voice);
    EXPECT_EQ(received[0].firstBody().duration, 2);
}

// The overlay of a held talk button keeps its microphone and hint inside it on either device; on a tablet the
// overlay, the microphone picture and the hint come larger.
TEST_F(ChatMediaTest, TheTalkOverlayKeepsItsMicrophoneAndHintInsideAndComesLargerOnATablet)
{
    struct Look {
        double side, microphone, hintFont;
    };
    std::vector<Look> looks;
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        // The device is set before the overlay is built, so the overlay is laid out for it.
        ui::Device::use(device);
        ChatRecordView overlay;
        const ui::Rect box = overlay.bounds();
        for (const ui::Rect part : {overlay.microphone().frame(), overlay.textLabel().frame()}) {
            EXPECT_GE(part.minX(), 0);
            EXPECT_GE(part.minY(), 0);
            EXPECT_LE(part.maxX(), box.maxX());
            EXPECT_LE(part.maxY(), box.maxY());
        }
        EXPECT_LE(overlay.microphone().frame().maxY(), overlay.textLabel().frame().minY());
        const ui::Size drawn = overlay.microphone().image()->size;
        // On a tablet the picture carries a size of its own, equal to the frame it fills; on a
        // phone that size is left at its default.
        EXPECT_TRUE(device.isTablet() ? drawn == overlay.microphone().frame().size : drawn == ui::Size{}) << drawn.width;
        looks.push_back({box.size.width, overlay.microphone().frame().size.width, overlay.textLabel().font().size});
    }
    // Device::use has no scope to undo it, so the phone is put back by hand before the checks.
    ui::Device::use(ui::Device::phone320x568());
    // The entries follow the loop's order: index 0 is the phone, index 1 the tablet.
    EXPECT_EQ(looks[0].side, 140);
    EXPECT_EQ(looks[0].microphone, 80);
    EXPECT_EQ(looks[0].hintFont, 13);
    EXPECT_GT(looks[1].side, looks[0].side);
    EXPECT_GT(looks[1].microphone, looks[0].microphone);
    EXPECT_GT(looks[1].hintFont, looks[0].hintFont);
}

TEST_F(ChatMediaTest, APlayedVoiceStaysPlayedOnANewScreenOverTheSameStore)
{
    const auto voice = lucySendsVoice();
    // The voice is fetched before the chat opens, so the first tap plays it at once instead of
    // starting a download.
    ASSERT_TRUE(until([&] { return attachmentHere(voice.messageId); }));
    open(kLucy, 2);
    ASSERT_FALSE(lastModel()->isPlayed);
    ASSERT_TRUE(tapBubble(lastModel()));
    EXPECT_TRUE(lastModel()->isPlaying);
    driver().advance(2);
    settle();

    // A restart: the screen, the IM service and its store go, new ones open the same folder.
    chat.reset();
    navigation.reset();
    bool off = false;
    // The screen is let go before its client, and the new sign-in waits for the logoff callback,
    // so the old and new clients do not use the same store at once.
    lily->logoff(false, [&](auto) { off = true; });
    ASSERT_TRUE(until([&] { return off; }));
    lily = signIn(kMe);
    // The shared client still points to the old service until this call, and it has to be replaced
    // before the new screen opens.
    svc::ImClient::setShared(lily);
    open(kLucy, 2);
    ASSERT_EQ(lastModel()->messageId, voice.messageId);
    EXPECT_TRUE(lastModel()->isPlayed);
    EXPECT_FALSE(lastModel()->isPlaying);
    auto* cell = cellOf(lastModel());
    ASSERT_NE(cell, nullptr);
    const auto& parts = cell->bubbleView()->subviews();
    const auto dot = std::find_if(parts.begin(), parts.end(), [](auto& v) { return v->name() == "unplayedDot"; });
    // The dot must exist and be hidden; a bubble without one would fail here, so a renamed view
    // cannot make the test pass.
    ASSERT_NE(dot, parts.end());
    EXPECT_TRUE((*dot)->isHidden());
}

TEST_F(ChatMediaTest, AFailedVoiceDownloadSaysSoAndATapFetchesItAgain)
{
    // The download fails before the chat is opened, and while it is shown.
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "shown" : "opened later");
        if (shownFirst) open(kLucy, 0);
        // The failure has to be armed before the message is sent, because the fetch begins by
        // itself when the message arrives. It covers one download, so the fetch after the tap
        // succeeds.
        imServer->failNextDownload();
        const auto voice = lucySendsVoice();
        ASSERT_TRUE(until([&] {
            const auto stored = storedOf(voice.messageId);
            return stored && stored->firstBody().attachmentState == svc::ImDownloadState::Failed;
        }));
        if (!shownFirst) open(kLucy, 2);
        settle();
        // Waiting for this id matters in the second round, where the voice from the first round is
        // already stored and may be the last one shown.
        ASSERT_TRUE(until([&] { return lastModel() && lastModel()->messageId == voice.messageId; }));
        // With the log emptied, the comparison below sees just the hint from this tap.
        ui::Hint::clearLog();
        // The first tap after a failure fetches and does not play; it takes a second tap, once the
        // file is here, to start the voice.
        ASSERT_TRUE(tapBubble(lastModel()));
        EXPECT_EQ(ui::Hint::log(), std::vector<std::string>{ImStrings::text("message.downloadingAudio")});
        EXPECT_FALSE(lastModel()->isPlaying);
        ASSERT_TRUE(until([&] { return attachmentHere(voice.messageId); }));
        settle();
        ASSERT_TRUE(tapBubble(lastModel()));
        EXPECT_TRUE(lastModel()->isPlaying);
        chat->actions().stopAudioPlaying();
        // The delegate is removed while chat still holds the screen, since after the reset there
        // would be nothing left to name it by. The next round then starts with a new screen.
        RequestManager::sharedRequestManager()->removeDelegate(chat);
        chat.reset();
        navigation.reset();
    }
}

TEST_F(ChatMediaTest, AlbumPicturesGoOutInPickOrder)
{
    // Three different sizes, so that a picture can be recognised by its width and height after it
    // has been sent.
    const std::vector<std::pair<int, int>> sizes = {{30, 10}, {10, 30}, {20, 20}};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        ASSERT_TRUE(media::PhotoAlbum::standard().save(
            writePicture("p" + std::to_string(i) + ".png", sizes[i].first, sizes[i].second)));
    open(kLucy, 0);
    chat->moreViewPhotoAction(*chat->chatToolBar().moreView());
    driver().advance(1);
    auto* picker = presented<ui::PhotoPickerViewController>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->pictures().size(), 3u);
    // The picks differ from the album order: indexes 2, 0, 1 should arrive as 20 x 20, 30 x 10 and
    // 10 x 30.
    for (const std::size_t index : {2u, 0u, 1u}) ASSERT_TRUE(picker->togglePick(index));
    picker->done();
    // Lucy having three messages is not enough, as the pupil's last model may still be waiting for
    // its new status.
    ASSERT_TRUE(until([&] {
        return lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).size() == 3 && lastModel() &&
               lastModel()->status == 2;
    }));
    settle();
    EXPECT_EQ(shape(), (std::vector<std::string>{"T", "#2", "#2", "#2"}));
    const auto received = lucy->loadAllMessages(lucy->conversationForChatter(kMe, false));
    const std::vector<std::pair<int, int>> expected = {sizes[2], sizes[0], sizes[1]};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Row 0 is the \"T\" row seen in the shape above, so picture i sits at row i + 1.
        const auto& model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[i + 1]);
        EXPECT_EQ(model->size.width, expected[i].first) << i;
        EXPECT_EQ(model->size.height, expected[i].second) << i;
        EXPECT_EQ(received[i].firstBody().type, svc::ImBodyType::Picture);
        EXPECT_EQ(received[i].firstBody().size.width, expected[i].first) << i;
        EXPECT_EQ(received[i].firstBody().size.height, expected[i].second) << i;
    }
}

// Each picked picture is sent or the pupil is told: a 6000 x 6000 photo (over Qt's image limit whole) goes out
// scaled to the chat's 1920 pixels, a small one whole; one whose header states 400 million pixels and one that
// does not decode send nothing and are both named, by their pick numbers, in the one hint left on screen.
TEST_F(ChatMediaTest, APhotoTooLargeToSendWholeGoesOutScaledAndAPictureThatCannotGoSaysSo)
{
    testsupport::writeLargeJpeg(home() / "large.jpg", 6000, 6000);
    testsupport::writeCutPng(home() / "huge.png", 20000, 20000);
    // The stated size is harmless here, so this picture has to fail in decoding and not at the
    // size limit that stops the one before it.
    testsupport::writeCutPng(home() / "cut.png", 40, 40);
    for (const auto& file : {home() / "large.jpg", writePicture("small.png", 30, 20), home() / "huge.png", home() / "cut.png"})
        ASSERT_TRUE(media::PhotoAlbum::standard().save(file)) << file;
    ui::Hint::clearLog();
    open(kLucy, 0);
    chat->moreViewPhotoAction(*chat->chatToolBar().moreView());
    driver().advance(1);
    auto* picker = presented<ui::PhotoPickerViewController>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->pictures().size(), 4u);
    for (const std::size_t index : {0u, 1u, 2u, 3u}) ASSERT_TRUE(picker->togglePick(index));
    picker->done();
    // Pick numbers count from one: indexes 2 and 3 become the third and fourth picture, each on
    // its own line of a single hint.
    const std::string both = std::string("第3张") + ChatComposer::kPictureTooLarge + "\n第4张" +
                             ChatComposer::kPictureUnreadable;
    ASSERT_TRUE(until([&] {
        return lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).size() == 2 && visibleHint(both);
    }));
    EXPECT_EQ(ui::Hint::visibleHints().size(), 1u);
    // The log may hold other hints from along the way, but the joined text must have been shown
    // once and be the one left standing.
    EXPECT_EQ(std::count(ui::Hint::log().begin(), ui::Hint::log().end(), both), 1);
    settle();
    const auto received = lucy->loadAllMessages(lucy->conversationForChatter(kMe, false));
    // The two pictures that can go keep their pick order, and the square photo stays square when
    // 6000 is brought down to 1920.
    const std::vector<std::pair<double, double>> sizes = {{1920, 1920}, {30, 20}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(received[i].firstBody().type, svc::ImBodyType::Picture) << i;
        EXPECT_EQ(received[i].firstBody().size.width, sizes[i].first) << i;
        EXPECT_EQ(received[i].firstBody().size.height, sizes[i].second) << i;
    }
    EXPECT_EQ(shape(), (std::vector<std::string>{"T", "#2", "#2"}));
}

TEST_F(ChatMediaTest, APictureTapFetchesThePictureAndOpensTheBrowserOnIt)
{
    const auto sentPath = writePicture("sent.png", 40, 30);
    const auto picture = lucySends(svc::ImMessageBody::pictureBody(sentPath.string(), {40, 30}, "image.png"));
    // Waits for the thumbnail alone; fetching the picture itself is what the tap is there to do.
    ASSERT_TRUE(until([&] { return attachmentHere(picture.messageId, true); }));
    open(kLucy, 2);
    ASSERT_TRUE(tapBubble(lastModel()));
    ASSERT_TRUE(until([&] { return presented<ui::PhotoBrowserViewController>() != nullptr; }));
    auto* browser = presented<ui::PhotoBrowserViewController>();
    ASSERT_EQ(browser->photos().size(), 1u);
    EXPECT_EQ(browser->photos()[0], storedOf(picture.messageId)->firstBody().localPath);
    // Equal bytes show that the browser opened the full picture as Lucy sent it, not the
    // thumbnail.
    EXPECT_EQ(testsupport::readFile(browser->photos()[0]), testsupport::readFile(sentPath));
}

TEST_F(ChatMediaTest, AVideoTapFetchesTheMovieAndPresentsThePlayer)
{
    const auto moviePath = writeFile("movie.mp4", "a movie of some bytes");
    svc::ImMessageBody body;
    body.type = svc::ImBodyType::Video;
    body.localPath = moviePath.string();
    body.displayName = "movie.mp4";
    // The length matches the 21 characters written to the file above.
    body.fileLength = 21;
    const auto video = lucySends(body);
    ASSERT_TRUE(until([&] { return attachmentHere(video.messageId, true); }));
    open(kLucy, 2);
    ASSERT_EQ(lastModel()->type, 3);
    ASSERT_TRUE(tapBubble(lastModel()));
    // The player comes up after the movie has been fetched, so its presence is polled while the
    // clock moves.
    ASSERT_TRUE(until([&] { return presented<ui::MoviePlayerViewController>() != nullptr; }));
    auto* player = presented<ui::MoviePlayerViewController>();
    // The player opens the pupil's stored copy, and the next check compares its bytes with the
    // file Lucy sent.
    EXPECT_EQ(player->url(), storedOf(video.messageId)->firstBody().localPath);
    EXPECT_EQ(testsupport::readFile(player->url()), testsupport::readFile(moviePath));
}

}  // namespace chat_media_test
} // namespace chattest
