/*
 * Unpacks a zip into a temporary sibling of the target folder, then moves the result over. The
 * archive reports through a Messages listener, to which extract adds its own texts, and the
 * collected list goes into the Outcome. The temporary folder is removed on success and on reported
 * failure alike.
 */
#include "core/zip/ZipExtraction.h"
#include "platform/foundation/StorageFolders.h"

#include "core/zip/ZipArchive.h"

#include <atomic>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Messages : public ZipArchiveDelegate {
public:
    void errorMessage(const std::string& message) override { texts.push_back(message); }
    std::vector<std::string> texts;
};

// For "/a/b" or "/a/b/", process 812 and a first call, this gives "/a/.b.unzipping-812-0". Sharing
// the parent normally keeps the later renames within one file system; the process id and the
// atomic serial keep concurrent extractions apart.
fs::path temporaryBeside(const fs::path& folder)
{
    static std::atomic<unsigned> serial{0};
    const fs::path plain = folder.has_filename() ? folder : folder.parent_path();
    return plain.parent_path() / ("." + plain.filename().string() + ".unzipping-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(serial++));
}

// Moves every entry of `from` into `to`, replacing what has the same name.
bool moveEntries(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fnd::StorageFolders::ensureFolder(to);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        const fs::path target = to / entry.path().filename();
        // Folders present on both sides are merged, so files that only the target has survive.
        // symlink_status doesn't follow links, so a target that is a link to a folder is replaced
        // instead of being written through.
        if (fs::is_directory(fs::symlink_status(target, ec)) && entry.is_directory(ec)) {
            if (!moveEntries(entry.path(), target))
                return false;
            continue;
        }
        // Cleared first because rename can't put a file over a folder, or a folder over one that
        // isn't empty.
        fs::remove_all(target, ec);
        fs::rename(entry.path(), target, ec);
        if (ec)
            return false;
    }
    return !ec;
}

}  // namespace

ZipExtraction::Outcome ZipExtraction::extract(const fs::path& zip, const fs::path& folder,
                                              const std::optional<std::string>& fileType,
                                              const std::optional<ZipLimits>& limits)
{
    auto messages = std::make_shared<Messages>();
    const fs::path temporary = temporaryBeside(folder);
    std::error_code ec;
    fnd::StorageFolders::ensureFolder(temporary);
    ZipArchive archive;
    archive.setDelegate(messages);
    if (limits)
        archive.setLimits(*limits);
    Outcome outcome;
    if (ec) {
        messages->texts.push_back("Cannot make the folder " + temporary.string() + ": " + ec.message());
    } else if (!archive.unzipOpenFile(zip.string())) {
        messages->texts.push_back("Cannot open " + zip.string() + " as a zip");
    } else {
        outcome.extracted = archive.unzipFileTo(temporary.string(), fileType, true);
        archive.unzipCloseFile();
        if (outcome.extracted && !moveEntries(temporary, folder)) {
            outcome.extracted = false;
            messages->texts.push_back("Cannot move the extracted files into " + folder.string());
        }
    }
    // After a successful move this still has work to do: the temporary folder itself and the
    // emptied folders that were merged remain.
    fs::remove_all(temporary, ec);
    outcome.messages = std::move(messages->texts);
    return outcome;
}
