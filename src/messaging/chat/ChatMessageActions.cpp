/*
 * Turns events raised by chat rows into playback, downloads, new screens or requests. handle()
 * finds the message model in the event's user info and picks one private method by the event's
 * name; links and resends are taken before that, from keys of their own. Downloads answer later
 * through callbacks that hold the chat weakly and stop when it is gone. A refusal spans two calls:
 * refuse() keeps the record and sends the request, and requestFinished() or requestFailed() ends
 * it. Before the picture browser, the movie player or a pushed screen opens, the chat gets
 * setScrollToBottom(false).
 */
#include "messaging/chat/ChatMessageActions.h"

#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/ImStrings.h"
#include "messaging/NoticeStore.h"
#include "messaging/PersonalViewController.h"
#include "messaging/chat/ChallengePayload.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "messaging/chat/ChatRowCell.h"
#include "messaging/chat/ChatScreenPort.h"
#include "messaging/chat/MessageReadManager.h"
#include "messaging/chat/RefuseChallengeViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hint.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/chatkit/LocationViewController.h"
#include "vocabulary/ShouYeViewController.h"

#include <algorithm>

namespace {

svc::ImClient& im() { return svc::ImClient::shared(); }

std::shared_ptr<MessageModel> modelOf(const ui::UserInfo& userInfo)
{
    const auto found = userInfo.find(kMessageKey);
    if (found == userInfo.end()) return nullptr;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The sender
    // must store exactly a shared_ptr<MessageModel>; any other type under this key counts as no
    // model.
    const auto* model = std::any_cast<std::shared_ptr<MessageModel>>(&found->second);
    return model ? *model : nullptr;
}

void hint(const char* key) { ui::Hint::show(ImStrings::text(key)); }

// The local file of a fetched message: its first body's, else the model's.
std::string localPathOf(const svc::ImMessage& fetched, const MessageModel& model)
{
    const std::string path = fetched.firstBody().localPath;
    return path.empty() ? model.localPath : path;
}

} // namespace

void ChatMessageActions::handle(const std::string& name, const ui::UserInfo& userInfo)
{
    if (name == kRouterEventTextURLTapEventName) {
        const auto url = userInfo.find(kURLKey);
        if (url != userInfo.end())
            if (const auto* text = std::any_cast<std::string>(&url->second)) openLink(*text);
        return;
    }
    // A resend carries its row cell under kShouldResendCell, so it has to be handled before the
    // model check below, which would drop an event without kMessageKey.
    if (name == kResendButtonTapEventName) return resend(userInfo);
    const auto model = modelOf(userInfo);
    if (!model) return;
    if (name == kRouterEventAudioBubbleTapEventName) playAudio(model);
    else if (name == kRouterEventImageBubbleTapEventName) showPicture(model);
    else if (name == kRouterEventChatCellVideoTapEventName) playVideo(model);
    else if (name == kRouterEventLocationBubbleTapEventName) showLocation(*model);
    else if (name == kRouterEventChatHeadImageTapEventName) showFriend(*model);
    else if (name == kRouterEvenPKBubbleBeginChallengeEventName) challenge(*model, ChallengeAction::Begin);
    else if (name == kRouterEvenPKBubbleRefuseChallengeEventName) challenge(*model, ChallengeAction::Refuse);
    else if (name == kRouterEvenPKBubbleCheckInChallengeEventName) challenge(*model, ChallengeAction::CheckIn);
}

bool ChatMessageActions::openLink(const std::string& url)
{
    // Takes what stands before the first colon, so "HTTPS:" passes as "https". Without a colon
    // find() gives npos and the whole text becomes the scheme, which refuses an address typed
    // without one.
    std::string scheme = url.substr(0, url.find(':'));
    // The unsigned char parameter keeps bytes above 127 in the range that std::tolower accepts.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    return ui::Application::shared().openURL(url);
}

// Voice ------------------------------------------------------------------------------------------------------

void ChatMessageActions::playAudio(const std::shared_ptr<MessageModel>& model)
{
    const svc::ImMessageBody body = model->message.firstBody();
    // A voice whose download failed is fetched again and not played by this tap; one still
    // downloading only gives the hint. The voice plays on a later tap, once the state is neither
    // of these.
    if (body.attachmentState == svc::ImDownloadState::Failed) {
        hint("message.downloadingAudio");
        im().fetchMessageAttachment(model->message, {}, {});
        return;
    }
    if (body.attachmentState == svc::ImDownloadState::Downloading) return hint("message.downloadingAudio");
    if (model->type != 5) return;
    ChatScreenPort* chat = &chat_;
    const bool plays = MessageReadManager::defaultManager().prepareMessageAudioModel(
        model, [chat](const std::shared_ptr<MessageModel>& before, const std::shared_ptr<MessageModel>& now) {
            if (before || now) chat->reloadAllRows();
        });
    // The manager decides whether this tap starts a voice. When it does not, the flag is cleared
    // and the method ends before the sensor and the player are touched.
    isPlayingAudio_ = plays;
    if (!plays) return;
    im().setProximitySensorEnabled(true);
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    im().playAudio(model->chatVoice(), [weak, this, model](const std::optional<svc::ImError>&) {
        // The end is handled in a later turn of the main loop, and members are touched only after
        // the weak port has locked. The error is ignored, so a playback that failed resets the
        // voice state just like one that ran to its end.
        fnd::RunLoop::main()->post([weak, this, model] {
            auto screen = weak.lock();
            // The end of a voice that another tap stopped or replaced changes nothing.
            if (!screen || MessageReadManager::defaultManager().audioMessageModel() != model) return;
            MessageReadManager::defaultManager().stopMessageAudioModel();
            screen->reloadAllRows();
            isPlayingAudio_ = false;
            im().setProximitySensorEnabled(false);
        });
    });
}

void ChatMessageActions::stopAudioPlaying()
{
    im().stopPlayingAudio();
    // The manager hands back the model it was playing, if there was one, so only that row is drawn
    // again.
    if (const auto model = MessageReadManager::defaultManager().stopMessageAudioModel()) chat_.reloadRowOfModel(*model);
    isPlayingAudio_ = false;
}

void ChatMessageActions::proximitySensorChanged(bool near)
{
    im().switchAudioOutputDevice(near ? 0 : 1);
    // The sensor stays on while a voice plays, since it drives the output switch above.
    // stopAudioPlaying() clears the flag but leaves the sensor on; the next report of "not near"
    // then turns it off here.
    if (!near && !isPlayingAudio_) im().setProximitySensorEnabled(false);
}

// Pictures, video and location -------------------------------------------------------------------------------

void ChatMessageActions::fetchThumbnail(const svc::ImMessage& message)
{
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    im().fetchMessageThumbnail(message, [weak](const svc::ImMessage& fetched, const std::optional<svc::ImError>& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (error)
            hint("message.thumImageFail");
        else
            screen->reloadTableViewDataWithMessage(fetched);
    });
}

void ChatMessageActions::showPicture(const std::shared_ptr<MessageModel>& model)
{
    const svc::ImMessageBody body = model->messageBody;
    const bool thumbnailHere = body.thumbnailState == svc::ImDownloadState::Downloaded;
    // A video body never opens the browser from here; the tap at most fetches its missing
    // thumbnail. A picture whose thumbnail is missing goes the same way, and the full picture is
    // fetched only when the thumbnail is already downloaded.
    if (body.type == svc::ImBodyType::Video) {
        if (!thumbnailHere) fetchThumbnail(model->message);
        return;
    }
    if (body.type != svc::ImBodyType::Picture) return;
    if (!thumbnailHere) return fetchThumbnail(model->message);
    auto hud = ui::ProgressHUD::show(&chat_.screen().view());
    hud->setLabelText(ImStrings::text("message.downloadingImage"));
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    im().fetchMessageAttachment(model->message, {}, [weak, hud, model](const svc::ImMessage& fetched, const std::optional<svc::ImError>& error) {
        // The progress view is hidden before the screen is checked, so it goes away even when the
        // chat has been closed during the download. The same order is kept in playVideo().
        hud->hide(true);
        auto screen = weak.lock();
        if (!screen) return;
        const std::string path = localPathOf(fetched, *model);
        // A download without an error can still leave no path in either the fetched message or the
        // model; that counts as a failure too.
        if (error || path.empty()) return hint("message.imageFail");
        screen->setScrollToBottom(false);
        MessageReadManager::defaultManager().showBrowserWithImages({path});
    });
}

void ChatMessageActions::playVideo(const std::shared_ptr<MessageModel>& model)
{
    auto hud = ui::ProgressHUD::show(&chat_.screen().view());
    hud->setLabelText(ImStrings::text("message.downloadingVideo"));
    const std::weak_ptr<ChatScreenPort> weak = chat_.weakPort();
    im().fetchMessageAttachment(model->message, {}, [weak, hud, model](const svc::ImMessage& fetched, const std::optional<svc::ImError>& error) {
        hud->hide(true);
        auto screen = weak.lock();
        if (!screen) return;
        if (error) return hint("message.videoFail");
        const std::string path = fetched.firstBody().localPath.empty() ? model->message.firstBody().localPath
                                                                        : fetched.firstBody().localPath;
        // Unlike a picture, a video that arrives without an error but has no local file ends
        // silently.
        if (path.empty()) return;
        screen->setScrollToBottom(false);
        screen->screen().presentViewController(std::make_shared<ui::MoviePlayerViewController>(path), true);
    });
}

void ChatMessageActions::showLocation(const MessageModel& model)
{
    auto* navigation = chat_.screen().navigationController();
    if (!navigation) return;
    chat_.setScrollToBottom(false);
    navigation->pushViewController(std::make_shared<LocationViewController>(model.address, model.latitude, model.longitude), true);
}

// Resend and the friend's page --------------------------------------------------------------------------------

void ChatMessageActions::resend(const ui::UserInfo& userInfo)
{
    const auto found = userInfo.find(kShouldResendCell);
    if (found == userInfo.end()) return;
    // The user info stores a raw cell pointer, so there are two nulls to rule out: the cast's
    // result on a type mismatch and the stored pointer itself.
    auto* const* cell = std::any_cast<ChatRowCell*>(&found->second);
    if (!cell || !*cell || !(*cell)->messageModel()) return;
    const auto model = (*cell)->messageModel();
    // The status is set before the row is reloaded, so the row is drawn in its sending state; the
    // picture bubble, for one, shows its progress bar for an own message at status 1.
    model->status = 1;
    chat_.reloadRowOfModel(*model);
    im().resendMessage(model->message);
}

void ChatMessageActions::showFriend(const MessageModel& model)
{
    if (model.isSender) return;
    // A challenge message whose payload holds result 3 does not lead to the friend's page, nor
    // does an own message.
    if (model.isPK && ChallengePayload::resultOrZero(model.message.ext) == 3) return;
    auto* navigation = chat_.screen().navigationController();
    if (!navigation || !chat_.isFriend()) return;
    chat_.setScrollToBottom(false);
    auto page = std::make_shared<PersonalViewController>();
    page->setUserId(chat_.chatter());
    page->setIsComeFromeChat(true);
    page->setUserName(chat_.screen().title());
    navigation->pushViewController(page, true);
}

// Challenges -------------------------------------------------------------------------------------------------

std::optional<NoticeRecord> ChatMessageActions::loadDataSourceFromLocalDB(const std::string& challengeId)
{
    const std::string user = im().loginUserName();
    if (user.empty() || challengeId.empty()) return std::nullopt;
    // Both lists are searched to the end and a later match replaces an earlier one, so a sent
    // challenge wins over a received one with the same id. No user or no id gives nothing.
    std::optional<NoticeRecord> found;
    for (const auto kind : {NoticeStore::Kind::ReceivedChallenges, NoticeStore::Kind::SentChallenges})
        for (auto& record : NoticeStore::shared().load(user, kind))
            if (record.id == challengeId) found = std::move(record);
    return found;
}

void ChatMessageActions::challenge(const MessageModel& model, ChallengeAction action)
{
    const nlohmann::json& ext = model.message.ext;
    if (!ext.is_object() || !model.isPK) return;
    const auto record = loadDataSourceFromLocalDB(ReplyValue::text(ext, "pkId"));
    if (!record) return;
    const std::int64_t result = ReplyValue::integer(record->content, "result");
    // The stored result decides before the button does. Check-in opens the result screen for any
    // result, even -3, with isRefuse false; 0 and 1 do the same for every button. With -3 or 3,
    // begin and refuse open it as a refusal. Any other result, say 2, lets refuse send the request
    // and begin open the hub with the record's id.
    if (action == ChallengeAction::CheckIn || result == 0 || result == 1) return pushResult(*record, false);
    if (result == -3 || result == 3) return pushResult(*record, action != ChallengeAction::CheckIn);
    if (action == ChallengeAction::Refuse) return refuse(*record);
    auto* navigation = chat_.screen().navigationController();
    if (!navigation) return;
    chat_.setScrollToBottom(false);
    auto hub = std::make_shared<ShouYeViewController>();
    hub->setChanllengeID(record->id);
    navigation->pushViewController(hub, true);
}

void ChatMessageActions::pushResult(const NoticeRecord& record, bool isRefuse)
{
    auto* navigation = chat_.screen().navigationController();
    if (!navigation) return;
    chat_.setScrollToBottom(false);
    auto screen = std::make_shared<RefuseChallengeViewController>();
    screen->setIsRefuse(isRefuse);
    screen->setEntity(record);
    navigation->pushViewController(screen, true);
}

// One refusal at a time: a tap while request 67 is in flight sends nothing; after a failure a tap sends again.
void ChatMessageActions::refuse(const NoticeRecord& record)
{
    if (refusalInFlight_ && challengeId_ == record.id) return;
    challengeId_ = record.id;
    refusalInFlight_ = true;
    // The reply handlers get only the request type and the reply, so the record is kept here for
    // the result screen.
    middleEntity_ = record;
    RequestManager::sharedRequestManager()->getInviteResult("1", record.id);
}

void ChatMessageActions::requestFinished(int type, const RequestObject& result)
{
    if (type != kRequestTypeGetInviteResult || !refusalInFlight_) return;
    // Cleared before the reply is read, so every outcome ends the refusal. A reply that is not
    // JSON, or whose "result" is not 1, gives the alert.
    refusalInFlight_ = false;
    const nlohmann::json* reply = result.json();
    if (reply && ReplyValue::integer(*reply, "result") == 1) return pushResult(middleEntity_, true);
    ScreenHelpers::showAlert("", "拒绝拒绝挑战失败，请重新再试失败", "确定");
}

void ChatMessageActions::requestFailed(int type)
{
    if (type != kRequestTypeGetInviteResult || !refusalInFlight_) return;
    // Without this reset the guard in refuse() would drop every later tap on the same challenge.
    refusalInFlight_ = false;
    ScreenHelpers::showAlert("", "拒绝挑战失败，请检查当前网络状况", "确定");
}
