#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/zip/ZipArchiveDelegate.h"
#include "core/zip/ZipEntryDecrypter.h"
#include "core/zip/ZipLimits.h"

// Writes and reads zip files. One object writes one zip (create, add, close)
// or reads one (open, extract, close).
//
// Extraction with the file type "zip" keeps the stored names (with "\" read
// as "/"); with any other type, or none, the entries become "1.wav.log2",
// "2.wav.log2", ... in archive order: the analysis file of sentence n lands
// beside that sentence's reference recording "n.wav". Entries never leave
// the target folder: absolute names, ".." components and links are refused
// and reported, and so are entries that would be written through an existing
// link; a damaged entry, one that cannot be created, and one that passes the
// size limits (ZipLimits) fail the extraction and leave no file.
class ZipArchive {
public:
    // The file type that keeps stored entry names.
    static constexpr const char* kKeepNamesType = "zip";

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    void setDelegate(std::shared_ptr<ZipArchiveDelegate> delegate) { delegate_ = std::move(delegate); }
    // Bounds of every extraction; the configured ones by default.
    void setLimits(const ZipLimits& limits) { limits_ = limits; }
    const ZipLimits& limits() const { return limits_; }
    const std::shared_ptr<ZipArchiveDelegate>& delegate() const { return delegate_; }

    bool createZipFile2(const std::string& path);
    // Entries added afterwards are encrypted with the password (traditional zip encryption).
    bool createZipFile2(const std::string& path, const std::string& password);
    bool addFileToZip(const std::string& file, const std::string& newname);
    bool closeZipFile2();

    bool unzipOpenFile(const std::string& path);
    bool unzipOpenFile(const std::string& path, const std::string& password);
    // True when every entry was extracted. Stops at the first entry that
    // cannot be opened, described or read intact; refused entries are
    // skipped, reported to the delegate and make the result false.
    bool unzipFileTo(const std::string& folder, const std::optional<std::string>& fileType, bool overWrite);
    bool unzipCloseFile();
    // The sum of the sizes the open zip's entries claim unpacked (what an extraction within the
    // limits may write at most); nothing when the directory cannot be read.
    std::optional<std::uint64_t> declaredBytes();

    // Stored names of the entries the last extraction refused.
    const std::vector<std::string>& refusedEntries() const { return refusedEntries_; }

private:
    struct Entry;
    bool extractCurrentEntry(const std::string& folder, bool keepNames, int counter, bool overWrite);
    bool writeEntryFile(const Entry& entry);
    bool withinLimits(const std::string& name, std::uint64_t entryBytes);
    int openCurrentEntry(bool encrypted, uint32_t crc, std::uint64_t size, unsigned long method);
    int readCurrentEntry(char* buffer, size_t size);
    bool closeCurrentEntry();
    void outputErrorMessage(const std::string& message);
    bool overWrite(const std::string& path);

    void* zipFile_ = nullptr;
    void* unzFile_ = nullptr;
    std::string password_;
    std::shared_ptr<ZipArchiveDelegate> delegate_;
    std::vector<std::string> refusedEntries_;
    std::unique_ptr<ZipEntryDecrypter> decrypter_;
    // What the open entry declares and what was read of it: an entry read to its end is whole only
    // when both its checksum and its length match (the inflater can end early on damaged data).
    struct ReadCheck {
        std::uint32_t expectedCrc = 0;
        std::uint64_t expectedBytes = 0;
        std::uint32_t crc = 0;
        std::uint64_t bytes = 0;
        bool toEnd = false;
        bool intact() const { return !toEnd || (crc == expectedCrc && bytes == expectedBytes); }
    };
    ReadCheck readCheck_;
    ZipLimits limits_ = ZipLimits::configured();
    std::uint64_t extractedBytes_ = 0;
};
