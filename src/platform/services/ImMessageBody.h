#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace svc {

// The kind of a message body, as the chat compares it.
enum class ImBodyType { Text = 1, Picture = 2, Video = 3, Location = 4, Voice = 5 };
// Where an attachment or a thumbnail stands: 0 still coming, 1 here, 2 failed.
enum class ImDownloadState { Downloading = 0, Downloaded = 1, Failed = 2 };

struct ImSize {
    double width = 0;
    double height = 0;
};

// One body of a message. Which fields count depends on the type: text (`text`); picture (`size`,
// `thumbnailSize`, the local, thumbnail and remote paths, both download states); video (`fileLength` in
// bytes, `thumbnailLocalPath`, `localPath`, `remotePath`); location (`address`, `latitude`, `longitude`);
// voice (`duration` in whole seconds, `localPath`, `remotePath`, `attachmentState`). `displayName` is the
// attachment's name as the sender gave it ("image.jpg"); local files never take it as their name.
struct ImMessageBody {
    ImBodyType type = ImBodyType::Text;
    std::string text;
    std::string displayName;
    ImSize size;
    ImSize thumbnailSize;
    std::string localPath;
    std::string remotePath;
    std::string thumbnailLocalPath;
    std::string thumbnailRemotePath;
    ImDownloadState attachmentState = ImDownloadState::Downloaded;
    ImDownloadState thumbnailState = ImDownloadState::Downloaded;
    std::int64_t fileLength = 0;
    std::string address;
    double latitude = 0;
    double longitude = 0;
    std::int64_t duration = 0;

    static ImMessageBody textBody(std::string text);
    static ImMessageBody pictureBody(std::string localPath, ImSize size, std::string displayName);
    static ImMessageBody voiceBody(std::string localPath, std::int64_t durationSeconds, std::string displayName);
    static ImMessageBody locationBody(std::string address, double latitude, double longitude);

    // Whether the body has a file of its own that travels beside the message.
    bool hasAttachment() const;

    nlohmann::json toJson() const;
    // The body a JSON object describes; fields of another kind read as their defaults, an unknown type as text.
    static ImMessageBody fromJson(const nlohmann::json& json);
};

} // namespace svc
