/*
 * Builds IM messages of one body and passes them to the IM client. The text, picture and voice
 * calls each prepare a body and go through sendMessage, which fills in the recipient, the group
 * flag and the ext. A picture is first encoded and written to a file, because its body names a
 * path and does not hold the bytes. If that preparation fails, a message marked Failed is made
 * here and returned without reaching the client.
 */
#include "messaging/ChatSendHelper.h"

#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/ImClient.h"
#include "platform/services/im/ImAttachmentFiles.h"
#include "platform/ui/ImageCodec.h"

#include <atomic>
#include <cmath>

namespace {

// Caches/IM/<user>/picture-<ms>-<n>.jpg for the signed-in user; nothing when nobody is signed in.
std::optional<std::filesystem::path> pictureFile()
{
    // Shared by the whole process, so two pictures made in the same millisecond still get
    // different names; atomic, so calls from several threads do not draw the same number.
    static std::atomic<int> made{0};
    const auto folder = svc::ImAttachmentFiles::folderFor(svc::ImClient::shared().loginUserName());
    if (!folder) return std::nullopt;
    // The clock counts in seconds: 12.3456 becomes 12346 milliseconds.
    const auto ms = std::llround(fnd::RunLoop::main()->clock()->now() * 1000);
    return *folder / ("picture-" + std::to_string(ms) + "-" + std::to_string(++made) + ".jpg");
}

// Holds the address and the body so the caller has something to show; the ext of the attempt is
// not copied in.
svc::ImMessage failed(const std::string& toUsername, svc::ImMessageBody body, bool isChatGroup)
{
    svc::ImMessage message;
    message.chatter = toUsername;
    message.isGroup = isChatGroup;
    message.bodies = {std::move(body)};
    message.deliveryState = svc::ImDeliveryState::Failed;
    return message;
}

} // namespace

svc::ImMessage ChatSendHelper::sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                         bool isChatGroup, bool requireEncryption, const nlohmann::json& ext)
{
    const auto body = svc::ImMessageBody::textBody(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text));
    return sendMessage(toUsername, body, isChatGroup, requireEncryption, ext);
}

svc::ImMessage ChatSendHelper::sendImageMessageWithImage(const ui::Bitmap& picture, const std::string& toUsername,
                                                         bool isChatGroup, bool requireEncryption, const nlohmann::json& ext)
{
    // Only the quality and the display name are used here; the picture is encoded at the size it
    // arrives in.
    const ChatImageOptions options;
    const svc::ImSize size{static_cast<double>(picture.width), static_cast<double>(picture.height)};
    const std::string jpeg = ui::ImageCodec::shared().encodeJpeg(picture, options.compressionQuality);
    const auto file = pictureFile();
    // Made before the checks because the failed message needs a body too; without a file its path
    // is empty.
    auto body = svc::ImMessageBody::pictureBody(file ? file->string() : std::string(), size, options.displayName);
    // The order matters: the file name is tested before its folder is asked for, and the folder
    // must exist before the write. The write comes last, so a failure before it leaves no file.
    // Mode 0600 lets only the owner read and write the picture.
    if (jpeg.empty() || !file || !fnd::StorageFolders::ensurePrivateFolder(file->parent_path()) ||
        !fnd::AtomicFile::write(*file, jpeg, 0600))
        return failed(toUsername, body, isChatGroup);
    return sendMessage(toUsername, body, isChatGroup, requireEncryption, ext);
}

svc::ImMessage ChatSendHelper::sendVoice(const svc::ImMessageBody& voice, const std::string& toUsername, bool isChatGroup,
                                         bool requireEncryption, const nlohmann::json& ext)
{
    return sendMessage(toUsername, voice, isChatGroup, requireEncryption, ext);
}

svc::ImMessage ChatSendHelper::sendMessage(const std::string& toUsername, const svc::ImMessageBody& body, bool isChatGroup,
                                           bool, const nlohmann::json& ext)
{
    svc::ImMessage message;
    message.chatter = toUsername;
    message.bodies = {body};
    message.isGroup = isChatGroup;
    // An ext that is not an object goes out as JSON null, so readers can test is_object before
    // looking for keys.
    message.ext = ext.is_object() ? ext : nlohmann::json();
    return svc::ImClient::shared().sendMessage(message);
}
