#pragma once

#include "messaging/NoticeRecord.h"
#include "messaging/chat/MessageModel.h"
#include "platform/ui/UserInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ChatScreenPort;
class RequestObject;

// What a tap on a chat row does, by the event the row raised: voice play, stop and switch; the picture
// fetched and shown in the browser; the video fetched and played; the location screen; the resend of a
// failed message; the friend's page from the head picture; and the three actions of a challenge by its
// stored record (the vocabulary hub, the refusal through request 67, or the result screen). Main loop only.
class ChatMessageActions {
public:
    explicit ChatMessageActions(ChatScreenPort& chat) : chat_(chat) {}

    // Handles one routed event; an unknown name does nothing.
    void handle(const std::string& name, const ui::UserInfo& userInfo);

    void stopAudioPlaying();
    void proximitySensorChanged(bool near);
    // The stored challenge of the signed-in pupil with that id, received or sent.
    static std::optional<NoticeRecord> loadDataSourceFromLocalDB(const std::string& challengeId);
    void requestFinished(int type, const RequestObject& result);
    void requestFailed(int type);

    bool isPlayingAudio() const { return isPlayingAudio_; }
    const std::string& challengeId() const { return challengeId_; }

    // Opens a tapped link: only http and https addresses.
    static bool openLink(const std::string& url);

private:
    enum class ChallengeAction { Begin, Refuse, CheckIn };
    void playAudio(const std::shared_ptr<MessageModel>& model);
    void showPicture(const std::shared_ptr<MessageModel>& model);
    void playVideo(const std::shared_ptr<MessageModel>& model);
    void showLocation(const MessageModel& model);
    void resend(const ui::UserInfo& userInfo);
    void showFriend(const MessageModel& model);
    void challenge(const MessageModel& model, ChallengeAction action);
    void refuse(const NoticeRecord& record);
    void pushResult(const NoticeRecord& record, bool isRefuse);
    void fetchThumbnail(const svc::ImMessage& message);

    ChatScreenPort& chat_;
    bool isPlayingAudio_ = false;
    std::string challengeId_;
    bool refusalInFlight_ = false;
    NoticeRecord middleEntity_;
};
