/*
 * Builds the chat's view record from an IM message in one pass: sender and challenge side first,
 * then the fields that depend on the body's type. It reads the signed-in IM name, the stored
 * friends list and thumbnail files on disk. The one thing it writes back is a played flag for a
 * voice message whose ext is not an object.
 */
#include "messaging/chat/MessageModelManager.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "messaging/AccountDefaults.h"
#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "messaging/ImNoticePolicy.h"
#include "messaging/chat/ChallengePayload.h"
#include "platform/services/ImClient.h"

#include <filesystem>

namespace {

std::string accountUserName()
{
    const auto source = DataSource::sharedDataSource();
    return source && source->appInfo() ? source->appInfo()->userName : std::string();
}

std::optional<ui::Image> imageAt(const std::string& path)
{
    // The error-code overload does not throw on a bad path, so a missing file simply gives no
    // image.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return ui::Image::fromFile(path);
}

// With no friends list, no entry for the sender or no "sex" in it, this is false, and the caller
// then sets `isBoy`.
bool isGirl(const std::string& sender)
{
    const fnd::ArchiveValue friends = AccountDefaults::current().value(AccountDefaults::kFriends);
    if (!friends.isDictionary()) return false;
    const auto entry = friends.asDictionary().find(sender);
    if (entry == friends.asDictionary().end()) return false;
    const auto sex = entry->second.asDictionary().find("sex");
    return sex != entry->second.asDictionary().end() && sex->second.toString() == "2";
}

void fillMedia(MessageModel& model, bool own)
{
    const svc::ImMessageBody& body = model.messageBody;
    switch (body.type) {
    case svc::ImBodyType::Text:
        model.content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
        break;
    case svc::ImBodyType::Picture:
        model.thumbnailSize = body.thumbnailSize;
        model.size = body.size;
        model.localPath = body.localPath;
        model.thumbnailImage = imageAt(body.thumbnailLocalPath);
        // An own picture shows its local thumbnail as the image; a received one keeps the remote
        // address instead.
        if (own)
            model.image = imageAt(body.thumbnailLocalPath);
        else
            model.imageRemoteURL = body.remotePath;
        break;
    case svc::ImBodyType::Video:
        model.thumbnailSize = body.size;
        model.size = body.size;
        model.localPath = body.thumbnailLocalPath;
        model.thumbnailImage = imageAt(body.thumbnailLocalPath);
        model.image = model.thumbnailImage;
        break;
    case svc::ImBodyType::Location:
        model.address = body.address;
        model.latitude = body.latitude;
        model.longitude = body.longitude;
        break;
    case svc::ImBodyType::Voice:
        model.time = body.duration;
        // A missing or non-boolean flag reads as not played and is not written back.
        if (model.message.ext.is_object()) {
            const auto played = model.message.ext.find("isPlayed");
            model.isPlayed = played != model.message.ext.end() && played->is_boolean() && played->get<bool>();
        } else {
            // Replaces the ext on the model's copy and stores it, so that a later reading finds an
            // object. The caller's message is untouched.
            model.message.ext = {{"isPlayed", false}};
            svc::ImClient::shared().updateMessageExt(model.message);
        }
        model.localPath = body.localPath;
        model.remotePath = body.remotePath;
        break;
    }
}

} // namespace

bool MessageModelManager::carriesChallenge(const svc::ImMessage& message, const std::string& loginUserName)
{
    if (!message.ext.is_object() || !message.ext.contains("pk")) return false;
    // Without the emptiness check, a message with no sender would match a client that is not
    // signed in.
    return ImNoticePolicy::isNoticeSender(message.from) || (!loginUserName.empty() && message.from == loginUserName);
}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const svc::ImMessage& message)
{
    const std::string login = svc::ImClient::shared().loginUserName();
    const bool own = !login.empty() && !message.from.empty() && login == message.from;
    auto model = std::make_shared<MessageModel>();
    model->isRead = message.isRead;
    model->messageBody = message.firstBody();
    model->message = message;
    // The body type's enum values pass straight through as the model's type numbers, so the two
    // must stay in step.
    model->type = static_cast<int>(model->messageBody.type);
    model->messageId = message.messageId;
    model->isSender = own;
    model->isChatGroup = message.isGroup;
    model->isPK = carriesChallenge(message, login);
    // A challenge takes its side from its payload, while `status` below still goes by who really
    // sent the message.
    if (model->isPK) model->isSender = isSenderWithPKMessage(message);
    model->isBoy = !isGirl(message.from);
    model->username = message.isGroup ? message.groupSenderName : message.from;
    model->status = own ? static_cast<int>(message.deliveryState) : 2;
    // Needs `messageBody` and `message` already set, because it reads both from the model.
    fillMedia(*model, own);
    return model;
}

bool MessageModelManager::isSenderWithPKMessage(const svc::ImMessage& message)
{
    const auto payload = ChallengePayload::parse(message.ext);
    if (!payload) return false;
    const std::int64_t result = ReplyValue::integer(*payload, "result");
    // These two results settle the side before the names are looked at: 3 gives the own side even
    // when "toName" is someone else.
    if (result == -2) return false;
    if (result == 3) return true;
    return ReplyValue::text(*payload, "toName") == accountUserName();
}
