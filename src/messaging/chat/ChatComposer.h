#pragma once

#include "platform/services/ImMessageBody.h"
#include "platform/ui/Bitmap.h"

#include <memory>
#include <string>

class ChatScreenPort;
namespace fnd {
class OperationQueue;
}
namespace ui {
class View;
}

// The sending half of the chat: text, pictures (from the album, several at once, or one camera shot that
// is also kept in the album) and voice held to talk. Every send first checks that the chatter is still a
// friend; a blank text and a lost friendship give their alerts and send nothing. Pictures (album picks and
// camera shots) are read in worker tasks at the chat's size (ChatImageOptions) and sent, and their rows added,
// on the main loop; a picture that cannot be sent shows a hint instead.
class ChatComposer {
public:
    static constexpr double kHintRaise = 40;
    static constexpr const char* kPictureTooLarge = "图片太大，无法发送";
    static constexpr const char* kPictureUnreadable = "图片无法读取，未发送";

    explicit ChatComposer(ChatScreenPort& chat);
    ~ChatComposer();

    void sendTextMessage(const std::string& text);
    void sendImageMessage(const ui::Bitmap& picture);
    void sendAudioMessage(const svc::ImMessageBody& voice);

    void startRecording(ui::View& recordView);
    void finishRecording();
    void pickFromAlbum();
    void takePicture();
    // Whether the audio session lets the chat record: a refusal given at once counts, no answer yet does not.
    static bool canRecord();

private:
    bool checkFriend(const char* notFriendText);
    void sendPictureFile(const std::string& path);

    ChatScreenPort& chat_;
    std::shared_ptr<fnd::OperationQueue> pictures_;
};
