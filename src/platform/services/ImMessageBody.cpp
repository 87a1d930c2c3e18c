/*
 * Builds message bodies and turns them to and from JSON. The factories describe content that is
 * already on this device: they leave remotePath empty and both states at Downloaded, and ImService
 * reads an empty remotePath beside a local path as a file still to go up. toJson and fromJson
 * share one set of keys, so a field added to one needs the same key in the other.
 */
#include "platform/services/ImMessageBody.h"

#include "platform/foundation/JsonInput.h"

#include <nlohmann/json.hpp>

namespace svc {
namespace {

ImDownloadState stateOf(const nlohmann::json& json, const char* key)
{
    // Casting a number outside the enum would give a state no comparison matches, so it becomes
    // Failed: 2 reads as Failed by its value, and so does 7 by the range check.
    const int value = fnd::JsonInput::smallInteger(json, key, 1);
    return value >= 0 && value <= 2 ? static_cast<ImDownloadState>(value) : ImDownloadState::Failed;
}

ImBodyType typeOf(const nlohmann::json& json)
{
    // Accepts 1 to 5, so 5 reads as Voice while 0 or 6 falls back to Text.
    const int value = fnd::JsonInput::smallInteger(json, "type", 1);
    return value >= 1 && value <= 5 ? static_cast<ImBodyType>(value) : ImBodyType::Text;
}

} // namespace

ImMessageBody ImMessageBody::textBody(std::string text)
{
    ImMessageBody body;
    body.text = std::move(text);
    return body;
}

ImMessageBody ImMessageBody::pictureBody(std::string localPath, ImSize size, std::string displayName)
{
    ImMessageBody body;
    body.type = ImBodyType::Picture;
    // Copied before the next line moves localPath away; swapped, the thumbnail path could come out
    // empty. One's own picture serves as its own thumbnail.
    body.thumbnailLocalPath = localPath;
    body.localPath = std::move(localPath);
    body.size = body.thumbnailSize = size;
    body.displayName = std::move(displayName);
    return body;
}

ImMessageBody ImMessageBody::voiceBody(std::string localPath, std::int64_t durationSeconds, std::string displayName)
{
    ImMessageBody body;
    body.type = ImBodyType::Voice;
    body.localPath = std::move(localPath);
    body.duration = durationSeconds;
    body.displayName = std::move(displayName);
    return body;
}

ImMessageBody ImMessageBody::locationBody(std::string address, double latitude, double longitude)
{
    ImMessageBody body;
    body.type = ImBodyType::Location;
    body.address = std::move(address);
    body.latitude = latitude;
    body.longitude = longitude;
    return body;
}

bool ImMessageBody::hasAttachment() const
{
    // ImService relies on this both to choose what to upload and to refuse a fetch for text and
    // locations.
    return type == ImBodyType::Picture || type == ImBodyType::Video || type == ImBodyType::Voice;
}

nlohmann::json ImMessageBody::toJson() const
{
    // Writes all the fields whatever the type. The enums go out as their numbers, so renumbering
    // one changes how JSON written earlier reads back.
    return {{"type", static_cast<int>(type)},
            {"text", text},
            {"displayName", displayName},
            {"width", size.width},
            {"height", size.height},
            {"thumbnailWidth", thumbnailSize.width},
            {"thumbnailHeight", thumbnailSize.height},
            {"localPath", localPath},
            {"remotePath", remotePath},
            {"thumbnailLocalPath", thumbnailLocalPath},
            {"thumbnailRemotePath", thumbnailRemotePath},
            {"attachmentState", static_cast<int>(attachmentState)},
            {"thumbnailState", static_cast<int>(thumbnailState)},
            {"fileLength", fileLength},
            {"address", address},
            {"latitude", latitude},
            {"longitude", longitude},
            {"duration", duration}};
}

ImMessageBody ImMessageBody::fromJson(const nlohmann::json& json)
{
    using fnd::JsonInput;
    ImMessageBody body;
    body.type = typeOf(json);
    body.text = JsonInput::text(json, "text");
    body.displayName = JsonInput::text(json, "displayName");
    body.size = {JsonInput::number(json, "width"), JsonInput::number(json, "height")};
    body.thumbnailSize = {JsonInput::number(json, "thumbnailWidth"), JsonInput::number(json, "thumbnailHeight")};
    body.localPath = JsonInput::text(json, "localPath");
    body.remotePath = JsonInput::text(json, "remotePath");
    body.thumbnailLocalPath = JsonInput::text(json, "thumbnailLocalPath");
    body.thumbnailRemotePath = JsonInput::text(json, "thumbnailRemotePath");
    body.attachmentState = stateOf(json, "attachmentState");
    body.thumbnailState = stateOf(json, "thumbnailState");
    body.fileLength = JsonInput::integer(json, "fileLength");
    body.address = JsonInput::text(json, "address");
    body.latitude = JsonInput::number(json, "latitude");
    body.longitude = JsonInput::number(json, "longitude");
    body.duration = JsonInput::integer(json, "duration");
    return body;
}

} // namespace svc
