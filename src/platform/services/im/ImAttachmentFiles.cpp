/*
 * Builds the paths of a message's files from the account's folder and a digest of the message id.
 * It only composes names and touches no file, so the same message leads to the same path each
 * time.
 */
#include "platform/services/im/ImAttachmentFiles.h"

#include "platform/foundation/Md5.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/im/ImMessageStore.h"

namespace svc {
namespace {

// Kinds other than voice and video all get the image extension.
const char* extensionOf(ImBodyType type)
{
    switch (type) {
    case ImBodyType::Voice: return ".amr";
    case ImBodyType::Video: return ".mp4";
    default: return ".jpg";
    }
}

// An id may hold a slash, as "lucy/dup-1" does; the hex digest keeps it a single file name.
std::string stem(const ImMessage& message) { return fnd::Md5::hexUpper(message.messageId); }

} // namespace

std::optional<std::filesystem::path> ImAttachmentFiles::folderFor(const std::string& imUserName)
{
    // The same names as the message store's folder are allowed.
    if (!ImMessageStore::fileFor(imUserName)) return std::nullopt;
    return fnd::StorageFolders::caches() / "IM" / imUserName;
}

std::filesystem::path ImAttachmentFiles::attachment(const std::filesystem::path& folder, const ImMessage& message)
{
    return folder / (stem(message) + extensionOf(message.firstBody().type));
}

std::filesystem::path ImAttachmentFiles::thumbnail(const std::filesystem::path& folder, const ImMessage& message)
{
    return folder / (stem(message) + "-thumb.jpg");
}

} // namespace svc
