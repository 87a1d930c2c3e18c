#pragma once

#include "platform/net/BackgroundTransfer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace net {

/// Fetches one address with GET straight into a file on a thread of its own.
///
/// The answer that starts a file leaves, beside it ("<file>.version"), the version it is a part of: its ETag
/// and Last-Modified and the whole file's size. When the file already holds N bytes of a version with a strong
/// validator (a strong ETag, else a Last-Modified) the request asks for the rest ("Range: bytes=N-") of that
/// version only ("If-Range" with that validator, which the server honours): a 206 answer whose Content-Range
/// starts at N and that carries the same validator is appended, a 200 answer (another version, or a server
/// without ranges) rewrites the file from its first byte, a 416 whose Content-Range ("bytes */N") says the whole
/// file is N bytes, as many as the file holds, completes without touching the file. Bytes of no strong validator
/// (no version file, or one that names only a size or a weak ETag) are never resumed: the file is asked for from
/// its first byte. A server that refuses the resume (any other 416, or a 206 of another range, of another whole
/// size, without the validator or with another ETag or Last-Modified than the part's, as a server or cache that
/// ignores "If-Range" or strips the validators of its partial answers sends) has no file those N bytes belong to:
/// they are deleted and the file is asked for once more from its first byte, so no partial file blocks a
/// download for good and no file is spliced from two versions. A download
/// whose body arrives whole removes its version file. Every other status fails without
/// touching the file. The body is bounded by the smaller of the size the answer announced
/// (Content-Length, Content-Range or the "size" header) and `sizeLimit`: an answer announcing
/// more than the limit fails before the file is opened, and a body fails before writing the
/// bytes that would pass its bound. A new file is readable by its owner only. Reports arrive on
/// the loop that was current at the start, in order, progress coalesced.
class FileDownload : public BackgroundTransfer {
public:
    struct Handlers {
        /// The answer was accepted: bytes kept in the file and the expected size of the whole
        /// file (0 when the server announced none).
        std::function<void(std::int64_t inFile, std::int64_t expected)> accepted;
        /// Bytes now in the file, after writes; never called before `accepted`.
        std::function<void(std::int64_t inFile, std::int64_t expected)> progress;
        /// The body arrived whole and the file is flushed and closed.
        std::function<void(std::int64_t inFile, std::int64_t expected)> completed;
        std::function<void(HttpError)> failed;
    };

    /// What a download of unknown size may write when no limit is given: 2 GiB.
    static constexpr std::int64_t kDefaultSizeLimit = std::int64_t{2} << 30;

    static std::shared_ptr<FileDownload> start(std::string url, std::filesystem::path file,
                                               std::chrono::milliseconds idleTimeout, Handlers handlers,
                                               std::shared_ptr<fnd::RunLoop> loop = nullptr,
                                               std::int64_t sizeLimit = kDefaultSizeLimit);

    /// What the first answer said of the file a part belongs to.
    struct Version {
        std::string etag;
        std::string lastModified;
        std::int64_t total = 0;  // 0: not announced
    };
    static std::filesystem::path versionFile(const std::filesystem::path& file);
    /// The version kept beside `file`, or nothing; `saveVersion` writes it (0600), false when it cannot.
    static std::optional<Version> loadVersion(const std::filesystem::path& file);
    static bool saveVersion(const std::filesystem::path& file, const Version& version);

    /// The start byte and the total of a "Content-Range: bytes a-b/total" value (total -1
    /// when "*"); nullopt when it is not of that form.
    struct ContentRange {
        std::int64_t first = 0;
        std::int64_t total = -1;
    };
    static std::optional<ContentRange> parseContentRange(const std::string& value);

    FileDownload(std::string url, std::filesystem::path file, std::chrono::milliseconds idleTimeout, Handlers handlers,
                 std::shared_ptr<fnd::RunLoop> loop, std::int64_t sizeLimit = kDefaultSizeLimit);
    ~FileDownload() override;

private:
    void perform() override;
    /// One request, resuming from `offset_`; the transfer's code, with `failure_` when refused.
    CURLcode attempt();
    bool closeStream();
    /// Looks at the status and headers once they are complete; false (with `failure_`) when
    /// the answer must not reach the file.
    bool accept(CURL* easy);
    /// The value of the header `name` (lower case) of the answer, empty when absent.
    std::string header(const char* name) const;
    /// Whether a 206 answer (of a file of `total` bytes, -1 unknown) belongs to the version of the bytes on disk:
    /// it carries the validator they were asked for by.
    bool isOfKeptVersion(std::int64_t total) const;
    /// The validator a part of `version` is resumed by: its strong ETag, else its Last-Modified; empty for none.
    static std::string resumeValidator(const Version& version);
    /// Fails the answer as one that refuses to resume the bytes on disk.
    bool refuseResume(long status, std::string message);
    std::int64_t expectedSize(CURL* easy, long status) const;
    /// Drops the bytes on disk and their version: the next attempt starts from the first byte.
    void startOver();
    /// Keeps the version the accepted answer of a whole file names.
    void keepVersion(std::int64_t total);
    /// The N of a "Content-Range: bytes */N" header of the answer.
    std::optional<std::int64_t> unsatisfiedRangeTotal() const;
    bool write(const char* data, std::size_t size);
    void reportProgress();
    void fail(HttpError error);

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);

    const std::filesystem::path file_;
    Handlers handlers_;
    const std::int64_t sizeLimit_;

    // Transfer thread only.
    CURL* easy_ = nullptr;
    std::int64_t offset_ = 0;
    std::optional<Version> version_;  // of the bytes on disk
    std::map<std::string, std::string> headers_;  // lower-case names, last answer only
    bool decided_ = false;
    bool resumeRefused_ = false;
    std::FILE* stream_ = nullptr;
    std::optional<HttpError> failure_;

    std::atomic<std::int64_t> inFile_{0};
    std::atomic<std::int64_t> expected_{0};
    std::atomic<bool> progressQueued_{false};
};

}  // namespace net
