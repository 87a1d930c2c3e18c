#pragma once

#include "messaging/chat/PictureRefusals.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/Bitmap.h"

#include <memory>
#include <string>
#include <vector>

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
// on the main loop; the pictures of a pick that cannot be sent are told in one hint once the pick is read.
class ChatComposer {
public:
    static constexpr double kHintRaise = 40;
    static constexpr const char* kPictureTooLarge = PictureRefusals::kTooLarge;
    static constexpr const char* kPictureUnreadable = PictureRefusals::kUnreadable;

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
    void sendPictureFiles(const std::vector<std::string>& paths);
    void sendPictureFile(const std::string& path, std::size_t index, const std::shared_ptr<PictureRefusals>& refusals);

    ChatScreenPort& chat_;
    std::shared_ptr<fnd::OperationQueue> pictures_;
};
