/*
 * Writes zip files and extracts them into a folder through minizip, doing the encryption of
 * entries itself. Writing runs createZipFile2, addFileToZip for each file, then closeZipFile2;
 * reading runs unzipOpenFile, unzipFileTo, then unzipCloseFile. An entry being extracted passes a
 * size check, is opened, has its path checked, is written to a ".part" file and is renamed once
 * its checksum held. A refused path skips the entry, while a passed limit or a failed read or
 * write ends the extraction. Both sides share one password, and closing either clears it.
 */
#include "core/zip/ZipArchive.h"
#include "platform/foundation/StorageFolders.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/zip/ZipCrypto.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "ZipArchive";
constexpr size_t kReadChunk = 4096;
constexpr uLong kEncryptedFlag = 1;
// Must differ from minizip's codes, because openCurrentEntry returns both kinds in one int and
// openFailure tells them apart.
constexpr int kWrongPassword = -1000; // beside minizip's own error codes

zipFile asZip(void* handle) { return static_cast<zipFile>(handle); }
unzFile asUnz(void* handle) { return static_cast<unzFile>(handle); }

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The file's modification date in the device's calendar; zero when unreadable.
tm_zip modificationDate(const std::string& path) {
    tm_zip date{};
    struct stat info {};
    std::tm local{};
    if (stat(path.c_str(), &info) != 0 || !localtime_r(&info.st_mtime, &local)) return date;
    date.tm_sec = static_cast<uInt>(local.tm_sec);
    date.tm_min = static_cast<uInt>(local.tm_min);
    date.tm_hour = static_cast<uInt>(local.tm_hour);
    date.tm_mday = static_cast<uInt>(local.tm_mday);
    date.tm_mon = static_cast<uInt>(local.tm_mon);
    // std::tm counts years from 1900 while the zip date takes the full year, so 124 becomes 2024.
    // Months start at 0 in both.
    date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return date;
}

void setModificationDate(const std::string& path, const tm_unz& date) {
    std::tm local{};
    local.tm_sec = static_cast<int>(date.tm_sec);
    local.tm_min = static_cast<int>(date.tm_min);
    local.tm_hour = static_cast<int>(date.tm_hour);
    local.tm_mday = static_cast<int>(date.tm_mday);
    local.tm_mon = static_cast<int>(date.tm_mon);
    local.tm_year = static_cast<int>(date.tm_year) - 1900;
    // Zip dates do not say whether daylight saving applied; -1 lets mktime work it out, where a
    // fixed value could shift the time by an hour.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    // A date that cannot be set is only logged; the extracted file stays valid.
    if (seconds == -1 || utimes(path.c_str(), times) != 0) fnd::Log::debug(kLogTag, "Failed to set attributes");
}

bool isLinkEntry(const unz_file_info64& info) {
    constexpr uLong kUnixHost = 3;
    // The high byte of the version names the system that made the entry. For Unix, the upper 16
    // bits of the external attributes hold the file mode, which tells a link from a file.
    return (info.version >> 8) == kUnixHost && S_ISLNK(static_cast<mode_t>(info.external_fa >> 16));
}

// The stored name as a path below the target folder, or nothing when it
// would leave the folder (absolute, "..") or names nothing.
std::optional<fs::path> relativeEntryPath(std::string name) {
    // Done first, so that a name such as "..\x" is split into components and caught below.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/') return std::nullopt;
    const fs::path path(name);
    // Whole components are compared, so "a..b" passes, while "a/../b" is refused even though it
    // would end up inside the folder.
    for (const fs::path& component : path)
        if (component == "..") return std::nullopt;
    return path.lexically_normal();
}

bool isFolderName(const std::string& name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// The entry's path below the target folder: its stored name, or the numbered
// analysis-file name; nothing for an entry that is refused.
std::optional<fs::path> targetName(const unz_file_info64& info, const std::string& storedName, bool keepNames,
                                   int counter) {
    // Numbered files ignore the stored name and the link mode: the third entry is written as the
    // plain file "3.wav.log2", whatever it was called.
    if (!keepNames) return fs::path(std::to_string(counter) + ".wav.log2");
    if (isLinkEntry(info)) return std::nullopt;
    return relativeEntryPath(storedName);
}

bool currentEntryInfo(unzFile unz, unz_file_info64& info, std::string& name) {
    // The first call only learns the length of the name; the second fills a buffer of that length
    // plus its terminator.
    if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::string buffer(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(unz, &info, buffer.data(), buffer.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name = buffer.substr(0, info.size_filename);
    return true;
}

bool rawDeflate(const std::string& bytes, std::string& deflated) {
    z_stream stream{};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, which is
    // the form a zip entry holds.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    // deflateBound leaves room for the whole result, so a single call with Z_FINISH can end the
    // stream; the string is cut to the real length afterwards.
    deflated.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

bool addPlainEntry(zipFile zip, const zip_fileinfo& info, const std::string& name, const std::string& bytes) {
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0,
                            nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // Closed even after a failed write, so that the archive is not left with an open entry.
    const bool closed = zipCloseFileInZip(zip) == ZIP_OK;
    return written && closed;
}

// The entry is deflated and encrypted here and stored raw with the
// encryption flag set, so the result does not depend on the zip library's
// own encryption support.
bool addEncryptedEntry(zipFile zip, const zip_fileinfo& info, const std::string& name, const std::string& bytes,
                       const std::string& password) {
    // Taken over the plain bytes, before deflating: this is the checksum the zip directory stores
    // and an extraction compares with.
    const auto crc = static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    std::string deflated;
    if (!rawDeflate(bytes, deflated)) return false;
    ZipCrypto crypto(password);
    // The header must be made before the data is encrypted and must stand in front of it, because
    // the cipher's state moves on with each byte and a reader decrypts in the same order.
    std::string payload = crypto.makeHeader(crc);
    crypto.encrypt(deflated.data(), deflated.size());
    payload += deflated;
    // The raw argument of 1 tells minizip that the payload is already compressed, and the null
    // password keeps it from encrypting again.
    if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0,
                                nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, kEncryptedFlag, 0) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, payload.data(), static_cast<unsigned>(payload.size())) == ZIP_OK;
    // A raw entry needs its plain size and checksum handed over, since minizip saw only the
    // encrypted payload.
    const bool closed = zipCloseFileInZipRaw(zip, bytes.size(), crc) == ZIP_OK;
    return written && closed;
}

// Lies beside the target, so the final rename stays within one folder.
std::string partPath(const std::string& path) { return path + ".part"; }

// Why minizip could not open an entry, in words.
std::string openFailure(const unz_file_info64& info, int code) {
    // Looked at before the code, because an unsupported method explains the failure better than
    // minizip's general error does.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        return "compressed with method " + std::to_string(info.compression_method) + ", which is not supported";
    switch (code) {
    case kWrongPassword: return "the password does not open it";
    case UNZ_BADZIPFILE: return "its local header is damaged or does not match the directory (zip64 sizes included)";
    case UNZ_ERRNO: return std::string("the zip file could not be read: ") + std::strerror(errno);
    case UNZ_INTERNALERROR: return "the zip reader failed";
    case UNZ_PARAMERROR: return "the zip reader refused the entry";
    default: return "zip reader error " + std::to_string(code);
    }
}

// True when a component of `relative` below `folder` already exists as a symbolic link: writing
// through it could land outside the folder.
bool leadsThroughLink(const fs::path& folder, const fs::path& relative) {
    // For "a/b/c" this tests a, a/b and a/b/c below the folder. The folder itself may be a link,
    // and components that do not exist yet pass.
    fs::path walked = folder;
    std::error_code ec;
    for (const fs::path& component : relative) {
        walked /= component;
        if (fs::is_symlink(walked, ec)) return true;
    }
    return false;
}

std::string bytesText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

// What extractCurrentEntry learns about one entry and hands to writeEntryFile.
struct ZipArchive::Entry {
    std::string storedName;
    std::string targetPath;
    bool isFolder = false;
    tm_unz date{};
};

ZipArchive::~ZipArchive() {
    // Ends a zip still being written, so that its directory is stored. The outcome is lost here;
    // call closeZipFile2 yourself to learn of a failure.
    closeZipFile2();
    unzipCloseFile();
}

bool ZipArchive::createZipFile2(const std::string& path) {
    // A zip still open is finished first, as its handle is about to be replaced.
    if (zipFile_) zipClose(asZip(zipFile_), nullptr);
    zipFile_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    return zipFile_ != nullptr;
}

bool ZipArchive::createZipFile2(const std::string& path, const std::string& password) {
    // The plain overload leaves the password alone, so it has to be set before that call.
    password_ = password;
    return createZipFile2(path);
}

bool ZipArchive::addFileToZip(const std::string& file, const std::string& newname) {
    if (!zipFile_) return false;
    zip_fileinfo info{};
    info.tmz_date = modificationDate(file);
    std::string bytes;
    readWholeFile(file, bytes);  // an unreadable file becomes an empty entry
    return password_.empty() ? addPlainEntry(asZip(zipFile_), info, newname, bytes)
                             : addEncryptedEntry(asZip(zipFile_), info, newname, bytes, password_);
}

bool ZipArchive::closeZipFile2() {
    password_.clear();
    if (!zipFile_) return false;
    const bool closed = zipClose(asZip(zipFile_), nullptr) == ZIP_OK;
    zipFile_ = nullptr;
    return closed;
}

bool ZipArchive::unzipOpenFile(const std::string& path) {
    if (unzFile_) unzClose(asUnz(unzFile_));
    // Null after a failed open, which the other reading methods take as no open file.
    unzFile_ = unzOpen64(path.c_str());
    if (!unzFile_) return false;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(asUnz(unzFile_), &global) == UNZ_OK)
        fnd::Log::debug(kLogTag, std::to_string(global.number_entry) + " entries in the zip file");
    return true;
}

bool ZipArchive::unzipOpenFile(const std::string& path, const std::string& password) {
    password_ = password;
    return unzipOpenFile(path);
}

// Adds up the sizes the zip's directory states, without unpacking. Gives nothing when no zip is
// open, when there are more entries than allowed or when one cannot be read. It moves minizip's
// current entry, so it must not run in the middle of an extraction; unzipFileTo goes back to the
// first entry itself.
std::optional<std::uint64_t> ZipArchive::declaredBytes() {
    if (!unzFile_) return std::nullopt;
    unzFile unz = asUnz(unzFile_);
    std::uint64_t total = 0;
    std::uint64_t entries = 0;
    for (int step = unzGoToFirstFile(unz); step == UNZ_OK; step = unzGoToNextFile(unz)) {
        unz_file_info64 info{};
        if (++entries > limits_.maxEntries ||
            unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        total += info.uncompressed_size;
    }
    return total;
}

bool ZipArchive::unzipFileTo(const std::string& folder, const std::optional<std::string>& fileType,
                             bool overWrite) {
    // Refusals and the byte count start afresh, so the total limit applies to one call.
    refusedEntries_.clear();
    extractedBytes_ = 0;
    if (!unzFile_ || unzGoToFirstFile(asUnz(unzFile_)) != UNZ_OK) {
        outputErrorMessage("Failed");
        return false;
    }
    // A missing type compares unequal, so entries are numbered unless the keep-names type is
    // given.
    const bool keepNames = fileType == kKeepNamesType;
    std::uint64_t counter = 1;
    int step = UNZ_OK;
    while (step == UNZ_OK) {
        // The counter starts at 1: with a limit of 3, the fourth entry stops the extraction after
        // the first three were handled.
        if (counter > limits_.maxEntries) {
            outputErrorMessage("The zip holds more than " + std::to_string(limits_.maxEntries) + " entries");
            return false;
        }
        if (!extractCurrentEntry(folder, keepNames, static_cast<int>(counter++), overWrite)) return false;
        step = unzGoToNextFile(asUnz(unzFile_));
    }
    // Refused entries do not stop the loop, but they make the result false although the other
    // entries are on disk.
    return refusedEntries_.empty();
}

bool ZipArchive::unzipCloseFile() {
    password_.clear();
    if (!unzFile_) return true;
    const bool closed = unzClose(asUnz(unzFile_)) == UNZ_OK;
    unzFile_ = nullptr;
    return closed;
}

bool ZipArchive::extractCurrentEntry(const std::string& folder, bool keepNames, int counter, bool overWriteAll) {
    unzFile unz = asUnz(unzFile_);
    Entry entry;
    unz_file_info64 info{};
    if (!currentEntryInfo(unz, info, entry.storedName)) {
        outputErrorMessage("Error occurs while getting file info");
        return false;
    }
    // Checks the size the entry declares before any of it is unpacked; writeEntryFile checks again
    // with the bytes that really come out.
    if (!withinLimits(entry.storedName, info.uncompressed_size)) return false;
    const int opened = openCurrentEntry((info.flag & kEncryptedFlag) != 0, static_cast<uint32_t>(info.crc),
                                        info.uncompressed_size, info.compression_method);
    if (opened != UNZ_OK) {
        // Also needed after a failed open, to drop the decrypter and the running check before
        // another entry is tried.
        closeCurrentEntry();
        outputErrorMessage("Error occurs");
        outputErrorMessage("Cannot open the entry " + entry.storedName + ": " + openFailure(info, opened));
        return false;
    }
    entry.date = info.tmu_date;
    entry.isFolder = keepNames && isFolderName(entry.storedName);
    const std::optional<fs::path> relative = targetName(info, entry.storedName, keepNames, counter);
    if (!relative || leadsThroughLink(folder, *relative)) {
        refusedEntries_.push_back(entry.storedName);
        outputErrorMessage((relative ? "Refused entry through a link: " : "Refused entry outside the folder: ") +
                           entry.storedName);
        closeCurrentEntry();
        // True here means go on with the next entry; the refusal is remembered in refusedEntries_.
        return true;
    }
    entry.targetPath = (fs::path(folder) / *relative).string();
    std::error_code ignored;
    // A zip need not list its folders, so a file's parent folder is created here as well.
    fnd::StorageFolders::ensureFolder(entry.isFolder ? fs::path(entry.targetPath)
                                                     : fs::path(entry.targetPath).parent_path());
    // The order matters: the delegate is asked only about a file that exists when overwriting was
    // not already allowed for all.
    const bool write = !entry.isFolder && (!fs::exists(entry.targetPath, ignored) || overWriteAll ||
                                           overWrite(entry.targetPath));
    // A folder or a file being kept counts as extracted without being read, so its checksum is not
    // judged.
    const bool extracted = !write || writeEntryFile(entry);
    const bool intact = closeCurrentEntry();
    if (!extracted || !intact) {
        // Only the partial file goes; a target from an earlier extraction stays as it was.
        std::remove(partPath(entry.targetPath).c_str());
        if (extracted) outputErrorMessage("Failed to reading zip file");
        return false;
    }
    if (write && fs::exists(partPath(entry.targetPath), ignored)) {
        // The target is replaced only now, with the entry complete and its checksum held, and gets
        // the stored date afterwards.
        fs::rename(partPath(entry.targetPath), entry.targetPath, ignored);
        setModificationDate(entry.targetPath, entry.date);
    }
    return true;
}

// False (with the reason reported) when an entry of `declaredSize` bytes would pass a limit.
bool ZipArchive::withinLimits(const std::string& name, std::uint64_t declaredSize) {
    if (declaredSize > limits_.maxEntryBytes) {
        outputErrorMessage("The entry " + name + " holds " + bytesText(declaredSize) + ", more than the limit of " +
                           bytesText(limits_.maxEntryBytes));
        return false;
    }
    // Compares with what is left instead of adding, which could overflow: with a limit of 100 and
    // 70 extracted, 30 bytes pass and 31 do not. The min keeps the unsigned difference from
    // wrapping once the limit is passed.
    if (declaredSize > limits_.maxTotalBytes - std::min(extractedBytes_, limits_.maxTotalBytes)) {
        outputErrorMessage("The entry " + name + " would take the extraction past its limit of " +
                           bytesText(limits_.maxTotalBytes));
        return false;
    }
    return true;
}

// UNZ_OK, or minizip's error code.
int ZipArchive::openCurrentEntry(bool encrypted, uint32_t crc, std::uint64_t size, unsigned long method) {
    readCheck_ = ReadCheck{crc, size};
    // A zip may mix plain and encrypted entries, so a password is used only where the entry's flag
    // asks for it.
    if (password_.empty() || !encrypted) return unzOpenCurrentFile(asUnz(unzFile_));
    decrypter_ = std::make_unique<ZipEntryDecrypter>(unzFile_, password_, crc, method);
    return decrypter_->open() ? UNZ_OK : kWrongPassword;
}

int ZipArchive::readCurrentEntry(char* buffer, size_t size) {
    const int read = decrypter_ ? decrypter_->read(buffer, size)
                                : unzReadCurrentFile(asUnz(unzFile_), buffer, static_cast<unsigned>(size));
    if (read > 0) {
        // Runs over the unpacked bytes for both ways of reading, so decrypted entries get the same
        // check as plain ones.
        readCheck_.crc = static_cast<std::uint32_t>(crc32(readCheck_.crc, reinterpret_cast<const Bytef*>(buffer),
                                                          static_cast<uInt>(read)));
        readCheck_.bytes += static_cast<std::uint64_t>(read);
    }
    return read;
}

// False when an entry read to its end failed its checksum.
bool ZipArchive::closeCurrentEntry() {
    // Takes the verdict and clears the check in one step, so nothing carries over to the next
    // entry.
    const bool intact = std::exchange(readCheck_, ReadCheck{}).intact();
    if (!decrypter_) return unzCloseCurrentFile(asUnz(unzFile_)) != UNZ_CRCERROR && intact;
    decrypter_->close();
    decrypter_.reset();
    return intact;
}

// Reads the open entry into "<target>.part" (never through a link); the caller renames it once
// the entry's checksum held. A target that cannot be created, and an entry longer than it
// declared or than the limits allow, fail the extraction.
bool ZipArchive::writeEntryFile(const Entry& entry) {
    // O_NOFOLLOW refuses a link standing in place of the partial file, O_TRUNC drops what an
    // earlier attempt left, and the mode gives access to the owner alone.
    const int fd = ::open(partPath(entry.targetPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!out) {
        outputErrorMessage("Cannot create " + entry.storedName + ": " + std::strerror(errno));
        // After a failed fdopen the descriptor still belongs to this method; after a successful
        // one, fclose closes it.
        if (fd >= 0) ::close(fd);
        return false;
    }
    char buffer[kReadChunk];
    int read = 0;
    bool ok = true;
    std::uint64_t written = 0;
    while (ok && (read = readCurrentEntry(buffer, sizeof buffer)) > 0) {
        written += static_cast<std::uint64_t>(read);
        // The count covers this entry only and joins extractedBytes_ after the loop, so the total
        // limit sees earlier entries plus this one and counts nothing twice.
        ok = withinLimits(entry.storedName, written) &&
             std::fwrite(buffer, 1, static_cast<size_t>(read), out) == static_cast<size_t>(read);
    }
    extractedBytes_ += written;
    // Set only when the loop ended on a read of zero bytes, not on a limit, a failed write or a
    // read error.
    readCheck_.toEnd = ok && read == 0;
    // fclose stands first so that it runs even when ok is already false; it also reports buffered
    // bytes that could not be written.
    ok = std::fclose(out) == 0 && ok;
    if (read < 0 || !ok) {
        outputErrorMessage("Failed to reading zip file");
        return false;
    }
    return true;
}

void ZipArchive::outputErrorMessage(const std::string& message) {
    if (delegate_) delegate_->errorMessage(message);
}

// Without a delegate there is nobody to ask, and existing files are replaced.
bool ZipArchive::overWrite(const std::string& path) { return delegate_ ? delegate_->overWriteOperation(path) : true; }
