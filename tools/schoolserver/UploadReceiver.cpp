/*
 * Turns one signed upload form into a numbered folder of recordings. The checks on signature and
 * names sit in one place: `gate` runs them once the file part has begun, and `receive` runs them
 * again on the whole form. `receive` then brings the zip to a hidden path, reserves quota for its
 * declared size, unpacks it into a hidden folder and renames that into place. Once the zip is
 * kept, a failed step leaves an empty optional or a false flag that skips the steps after it; the
 * hidden files are removed before the reply is chosen from those flags.
 */
#include "schoolserver/UploadReceiver.h"

#include "core/zip/ZipArchive.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Md5.h"
#include "schoolserver/NumberedRecords.h"
#include "schoolserver/StateFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// The pointers lead into `parts`, which must stay unchanged while the map is used. Of two parts
// with one name the first wins, so the signature and the folder name are taken from the same
// "mac".
std::map<std::string, const FileReply::Part*> byName(const std::vector<FileReply::Part>& parts)
{
    std::map<std::string, const FileReply::Part*> named;
    for (const FileReply::Part& part : parts)
        named.emplace(part.name, &part);
    return named;
}

// An absent field reads as empty text, so it takes part in the signature as such: without "date"
// the text becomes "5||app|mac|".
std::string field(const std::map<std::string, const FileReply::Part*>& named, const std::string& name)
{
    auto found = named.find(name);
    return found == named.end() ? std::string() : found->second->bytes;
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameText(const std::string& a, const std::string& b)
{
    // Texts of unequal length start out different, because the loop compares only as far as the
    // shorter one and would otherwise accept a prefix.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Server texts use single quotes in place of double quotes.
std::string wireText(const nlohmann::json& value)
{
    std::string text = value.dump();
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

// Every refusal made here sends the same body; the reason goes only into the log line.
UploadReceiver::Outcome refused(int status, const std::string& why)
{
    return {status, wireText({{"result", "fail"}}), "upload refused: " + why};
}

std::size_t countFiles(const fs::path& folder)
{
    // Nothing here throws: a folder that cannot be opened counts 0, and a failed step ends the
    // count with the files found so far.
    std::size_t count = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        count += it->is_regular_file(ec) ? 1 : 0;
    return count;
}

// Puts the zip part's bytes at `zipPath`: its spooled file is moved there, bytes in memory written.
bool keepZip(const FileReply::Part& part, const fs::path& zipPath)
{
    std::error_code ec;
    if (!part.spooledFile.empty()) {
        // A rename does not copy between file systems, so the spooled file has to lie on the one
        // that holds the received folder.
        fs::rename(part.spooledFile, zipPath, ec);
        return !ec;
    }
    std::ofstream out(zipPath, std::ios::binary);
    out << part.bytes;
    // Flushing before the test brings out a failure of the last buffered bytes, such as a full
    // disk, which the destructor would swallow.
    return static_cast<bool>(out.flush());
}

// Moves the whole upload `unpacked` into a numbered folder of its own below `parent` ("1", "2", ...), after the
// highest there and never onto one: the folder it took, or nothing.
std::optional<fs::path> moveIntoPlace(const fs::path& unpacked, const fs::path& parent)
{
    if (!StateFile::makeFolder(parent))
        return std::nullopt;
    const auto number = NumberedRecords::keep(NumberedRecords::highest(parent, {""}) + 1, [&](std::uint64_t next) {
        return StateFile::renameNew(unpacked, parent / std::to_string(next));
    });
    // A rename is durable only once its directory is written, so the parent is synced before the
    // folder is reported as taken.
    if (!number || !fnd::AtomicFile::syncFolder(parent))
        return std::nullopt;
    return parent / std::to_string(*number);
}

}  // namespace

UploadReceiver::UploadReceiver(fs::path receivedFolder, std::string signingConstant, UploadQuota quota)
    : receivedFolder_(std::move(receivedFolder)), signingConstant_(std::move(signingConstant)), quota_(quota)
{
}

std::string UploadReceiver::signature(const std::string& index, const std::string& date, const std::string& appCode,
                                      const std::string& mac, const std::string& signingConstant)
{
    const std::string text = index + "|" + date + "|" + appCode + "|" + mac + "|";
    return fnd::Md5::hexUpper(fnd::Base64::encode(text) + "|" + signingConstant);
}

bool UploadReceiver::isPlainName(const std::string& name)
{
    // Names become path components below the received folder. Barring a leading dot rules out "."
    // and ".." and keeps a device's folder from looking like a hidden unpack folder.
    if (name.empty() || name.size() > 100 || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

std::optional<UploadReceiver::Outcome> UploadReceiver::refusalOf(const std::vector<FileReply::Part>& parts) const
{
    const auto named = byName(parts);
    const std::string mac = field(named, "mac");
    const std::string expected =
        signature(field(named, "index"), field(named, "date"), field(named, "appCode"), mac, signingConstant_);
    // With an empty signing constant the form's own fields would be enough to compute the
    // signature, so every form is refused then.
    if (signingConstant_.empty() || !sameText(field(named, "sign"), expected))
        return refused(403, "the signature does not match");
    auto file = named.find("file");
    if (file == named.end())
        return refused(400, "no file part");
    const fs::path zipName = file->second->fileName;
    // The extension is compared exactly, so "a.ZIP" is refused; "a.zip" later gives the folder
    // name "a".
    if (!isPlainName(mac) || !isPlainName(zipName.string()) || zipName.extension() != ".zip")
        return refused(400, "the device or file name is not a plain name");
    return std::nullopt;
}

std::optional<FileReply::Refusal> UploadReceiver::gate(const std::vector<FileReply::Part>& parts) const
{
    // Until the file part begins, more fields may follow, so nothing is judged. The signed fields
    // must therefore come before the file: a "mac" sent after it still reads as empty here.
    if (parts.empty() || parts.back().name != "file")
        return std::nullopt;
    if (auto refusal = refusalOf(parts))
        return FileReply::Refusal{refusal->status, refusal->body, refusal->logLine};
    return std::nullopt;
}

UploadReceiver::Outcome UploadReceiver::receive(const std::vector<FileReply::Part>& parts,
                                                const UploadQuota::Reservation* spooled) const
{
    // `gate` lets a form without a file part through, so such a form gets its refusal here.
    if (auto refusal = refusalOf(parts))
        return *refusal;
    const auto named = byName(parts);
    const std::string mac = field(named, "mac");
    const FileReply::Part& file = *named.at("file");
    const fs::path zipName = file.fileName;

    std::error_code ec;
    // With the process id this keeps uploads running at once apart: the third one in process 812
    // works in ".upload-812-2" and ".upload-812-2.zip".
    static std::atomic<unsigned> serial{0};
    // The zip and the folder it is unpacked into are hidden until the upload is whole: a server stopped midway
    // leaves nothing that looks like an upload, and the next start removes them.
    const fs::path work = receivedFolder_ / (kUnpackPrefix + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    const fs::path zipPath = work.string() + ".zip";
    if (!StateFile::makeFolder(receivedFolder_) || !keepZip(file, zipPath)) {
        fs::remove(zipPath, ec);
        return refused(500, "cannot keep the zip");
    }
    ZipArchive zip;
    const std::optional<std::uint64_t> declared = zip.unzipOpenFile(zipPath.string()) ? zip.declaredBytes() : std::nullopt;
    // The room is held before a byte is unpacked, and the unpacking may not write more than it holds.
    std::optional<UploadQuota::Reservation> room =
        declared ? quota_.reserve(receivedFolder_, receivedFolder_ / mac, *declared, spooled) : std::nullopt;
    const bool madeWork = room && StateFile::makeFolder(work);
    bool unpacked = false;
    if (madeWork) {
        ZipLimits limits = zip.limits();
        // The smaller value wins, so the reservation can only tighten the zip's limit: an archive
        // declaring 3 MB may not write 5 MB, and a limit already below 3 MB stays.
        limits.maxTotalBytes = std::min<std::uint64_t>(limits.maxTotalBytes, room->bytes());
        zip.setLimits(limits);
        unpacked = zip.unzipFileTo(work.string(), std::string(ZipArchive::kKeepNamesType), true);
    }
    zip.unzipCloseFile();
    fs::remove(zipPath, ec);
    const std::optional<fs::path> target = unpacked ? moveIntoPlace(work, receivedFolder_ / mac / zipName.stem()) : std::nullopt;
    // After a successful move `work` no longer exists and this removes nothing; after a failure it
    // clears what was partly unpacked.
    fs::remove_all(work, ec);
    // The tests follow the order of the steps. A quota refusal also leaves `madeWork`, `unpacked`
    // and `target` unset, so testing any of those first would report the wrong cause.
    if (!declared)
        return refused(400, "the zip does not open");
    if (!room)
        return refused(UploadQuota::kRefusal, "past the upload quota");
    if (!madeWork)
        return refused(500, "cannot make a folder for the upload");
    if (!unpacked)
        return refused(400, "the zip does not unpack cleanly");
    if (!target)
        return refused(500, "cannot move the upload into its folder");

    const std::size_t recordings = countFiles(*target);
    std::string body;
    // The objects are joined without a separator, so the body is not one JSON document: two
    // recordings give
    // {'count':1,'result':'saved'}{'count':2,'result':'saved'}{'result':'success'}.
    for (std::size_t i = 1; i <= recordings; ++i)
        body += wireText({{"result", "saved"}, {"count", i}});
    body += wireText({{"result", "success"}});
    return {200, body, "upload stored " + std::to_string(recordings) + " recordings in " +
                           fs::relative(*target, receivedFolder_).string()};
}

}  // namespace schoolserver
