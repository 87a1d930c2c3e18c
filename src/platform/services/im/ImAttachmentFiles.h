#pragma once

#include "platform/services/ImMessage.h"

#include <filesystem>
#include <optional>
#include <string>

namespace svc {

// Where a received message's files are kept: Caches/IM/<user>/, under names made here from a digest of the
// message id and the body's kind ("<digest>.jpg", "<digest>-thumb.jpg", "<digest>.amr", "<digest>.mp4"),
// never from a name the sender or the server chose.
class ImAttachmentFiles {
public:
    // Nothing for a user name that is no plain path component.
    static std::optional<std::filesystem::path> folderFor(const std::string& imUserName);
    static std::filesystem::path attachment(const std::filesystem::path& folder, const ImMessage& message);
    static std::filesystem::path thumbnail(const std::filesystem::path& folder, const ImMessage& message);
};

} // namespace svc
