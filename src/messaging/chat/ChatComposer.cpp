/*
 * Turns what the pupil types, records, picks or photographs into messages and adds them to the
 * chat. Each kind ends in a send method that checks friendship, lets ChatSendHelper make the
 * message and passes it to the chat's port. Pictures take a longer way: files are read and scaled
 * on a queue, then sent from the main run loop. Callbacks that can come late hold the port weakly
 * and test it before they touch this object, so the composer must live at least as long as the
 * port.
 */
#include "messaging/chat/ChatComposer.h"

#include "core/ScreenHelpers.h"
#include "messaging/ChatImageOptions.h"
#include "messaging/ChatSendHelper.h"
#include "messaging/ImStrings.h"
#include "messaging/chat/ChatScreenPort.h"
#include "messaging/chat/ChatToolBar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/services/ImClient.h"
#include "platform/ui/CameraPickerViewController.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/PhotoPickerViewController.h"

#include <fstream>
#include <sstream>

namespace {

constexpr const char* kNotFriendsChat = "你们当前还不是好友，不能聊天";
constexpr const char* kNotFriendsPicture = "你们当前还不是好友，不能发送图片";

svc::ImClient& im() { return svc::ImClient::shared(); }

// An empty text is blank as well, since nothing is found in it. Only the ASCII spaces listed here
// count as blank.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// A picture file as the chat sends it: scaled down to the chat's size, or refused.
ui::ImageCodec::Fitted readPicture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that does not open gives a result without a bitmap, which sendPictureFile treats as a
    // refused picture.
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const ChatImageOptions options;
    return ui::ImageCodec::shared().decodeFitting(bytes.str(), options.longestSide, options.maxPixels);
}

// One hint for the refused pictures of a pick, on screen for a usual hint's time a line.
void tell(const PictureRefusals& refusals)
{
    const std::vector<std::string> lines = refusals.lines();
    if (lines.empty()) return;
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    // Three lines stay three times as long as one, so that a longer hint can still be read to its
    // end.
    ui::Hint::show(text, ui::Hint::kDefaultDuration * static_cast<double>(lines.size()));
}

} // namespace

ChatComposer::ChatComposer(ChatScreenPort& chat)
    : chat_(chat), pictures_(std::make_shared<fnd::OperationQueue>("chat.pictures", 1))
{
}

// Waits for the queued reads, so destroying the composer can take as long as the pictures still to
// be read.
ChatComposer::~ChatComposer() { pictures_->waitUntilAllOperationsAreFinished(); }

bool ChatComposer::checkFriend(const char* notFriendText)
{
    if (chat_.isFriend()) return true;
    ScreenHelpers::showAlert("", notFriendText, "确定");
    return false;
}

void ChatComposer::sendTextMessage(const std::string& text)
{
    // The blank test comes before the friend check, so a blank text gets its own alert whoever the
    // chat is with. A text that passes is sent as typed, with its outer spaces.
    if (isBlank(text)) {
        ScreenHelpers::showAlert("", "不能发送空白消息!", "确定");
        return;
    }
    if (!checkFriend(kNotFriendsChat)) return;
    chat_.addMessage(ChatSendHelper::sendTextMessageWithString(text, chat_.chatter(), chat_.isChatGroup(), false, nullptr));
}

void ChatComposer::sendImageMessage(const ui::Bitmap& picture)
{
    if (!checkFriend(kNotFriendsChat)) return;
    chat_.addMessage(ChatSendHelper::sendImageMessageWithImage(picture, chat_.chatter(), chat_.isChatGroup(), false, nullptr));
}

void ChatComposer::sendAudioMessage(const svc::ImMessageBody& voice)
{
    if (!checkFriend(kNotFriendsChat)) return;
    chat_.addMessage(ChatSendHelper::sendVoice(voice, chat_.chatter(), chat_.isChatGroup(), false, nullptr));
}

// Voice ------------------------------------------------------------------------------------------------------

bool ChatComposer::canRecord()
{
    struct Answer {
        bool given = false, granted = true;
    };
    // Shared with the callback, which may run after this method has returned; a local variable
    // would be gone by then.
    auto answer = std::make_shared<Answer>();
    media::MediaDevices::current()->audioSession().requestRecordPermission([answer](bool granted) {
        answer->given = true;
        answer->granted = granted;
    });
    // Only a refusal that is already known stops the recording. While the answer is still open
    // this returns true and does not wait for it.
    return !answer->given || answer->granted;
}

void ChatComposer::startRecording(ui::View& recordView)
{
    if (!canRecord()) return;
    const ui::Size size = chat_.screen().view().bounds().size;
    recordView.setCenter({size.width / 2, size.height / 2});
    // shared_from_this needs the record view to be owned by a shared_ptr already.
    chat_.screen().view().addSubview(recordView.shared_from_this());
    chat_.screen().view().bringSubviewToFront(&recordView);
    if (const auto error = im().startRecordingAudio()) fnd::Log::info("chat", ImStrings::text("message.startRecordFail"));
}

void ChatComposer::finishRecording()
{
    // The voice may arrive after the chat has closed; the callback then ends before it uses this
    // object.
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    im().stopRecordingAudio([weak, this](std::optional<svc::ImMessageBody> voice, std::optional<svc::ImError> error) {
        if (weak.expired()) return;
        if (!error && voice) return sendAudioMessage(*voice);
        // Only code 1032 gets this hint. Any other error, and also a missing voice without an
        // error, ends in the hint about a recording that is too short.
        if (error && error->code == 1032) {
            auto hint = ui::Hint::show("录音没有开始");
            hint->setCenter({hint->center().x, hint->center().y - kHintRaise});
        } else {
            ui::Hint::show("录音时间过短");
        }
    });
}

// Pictures ---------------------------------------------------------------------------------------------------

void ChatComposer::pickFromAlbum()
{
    chat_.keyBoardHidden();
    // Asked before the picker opens, so the pupil does not choose pictures in vain;
    // sendImageMessage asks again for each picture when it is sent.
    if (!checkFriend(kNotFriendsPicture)) return;
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    auto picker = std::make_shared<ui::PhotoPickerViewController>([weak, this](std::vector<std::string> picked) {
        if (!weak.expired()) sendPictureFiles(picked);
    });
    chat_.screen().presentViewController(picker, true);
}

// Each picture is sent or the pupil hears why not (one too large to read, or one that does not read): every
// refused picture of the pick in one hint, once the last picture is read.
void ChatComposer::sendPictureFiles(const std::vector<std::string>& paths)
{
    // One tally is shared by all reads of the pick and lives until the last of them lets go. An
    // empty pick queues nothing and shows no hint.
    const auto refusals = std::make_shared<PictureRefusals>(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) sendPictureFile(paths[i], i, refusals);
}

void ChatComposer::sendPictureFile(const std::string& path, std::size_t index,
                                   const std::shared_ptr<PictureRefusals>& refusals)
{
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    pictures_->addOperation([weak, this, path, index, refusals] {
        auto picture = readPicture(path);
        if (!picture.bitmap) fnd::Log::info("chat", "UIImagePickerControllerReferenceURL = " + path);
        // The chat and the hints are touched only back on the main run loop; the queue does no
        // more than read, scale and log. The decoded picture is moved along, not copied.
        fnd::RunLoop::main()->post([weak, this, index, refusals, picture = std::move(picture)] {
            if (weak.expired()) return;
            std::optional<PictureRefusals::Reason> refused;
            if (picture.bitmap) sendImageMessage(*picture.bitmap);
            else refused = picture.tooLarge ? PictureRefusals::Reason::TooLarge : PictureRefusals::Reason::Unreadable;
            // Pictures that were sent are reported too, with no reason, because the tally has to
            // hear of every index before it can tell that the pick is complete.
            if (refusals->read(index, refused)) tell(*refusals);
        });
    });
}

void ChatComposer::takePicture()
{
    chat_.keyBoardHidden();
    if (!checkFriend(kNotFriendsPicture)) return;
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    auto camera = std::make_shared<ui::CameraPickerViewController>([weak, this](std::optional<std::string> shot) {
        if (!shot) return;
        // The shot is saved before the chat is tested, so it reaches the album even if the chat
        // has closed. It is then sent as a pick of one file, with the same scaling and refusals.
        media::PhotoAlbum::standard().save(*shot);
        if (!weak.expired()) sendPictureFiles({*shot});
    });
    chat_.screen().presentViewController(camera, true);
}
