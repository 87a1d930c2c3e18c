/*
 * Downloads an address into a file and resumes a part left on disk when the server still has the
 * same version. `perform` measures the part and loads the version kept beside it, then `attempt`
 * runs the transfer. Headers are collected first; the first body bytes, or the end of an empty
 * answer, make `accept` decide whether to append, rewrite or refuse, and `write` then stores the
 * body. A refused resume is tried once more from the first byte. Handlers are called only from
 * posted tasks, which is why the byte counts they read are atomic or loaded through `load`.
 */
#include "platform/net/FileDownload.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace net {

namespace {

constexpr std::size_t kStreamBuffer = 1 << 20;

std::string trimmed(std::string text)
{
    // `std::isspace` is undefined for negative values other than EOF, hence the unsigned
    // parameter.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// The file opened with `mode` ("wb" or "ab"), made readable by its owner only when it is new.
std::FILE* openPrivate(const std::filesystem::path& file, const char* mode)
{
    // The flags must agree with the mode given to `fdopen`, which does not truncate the file
    // itself.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
    const int descriptor = ::open(file.c_str(), flags, 0600);
    if (descriptor < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(descriptor, mode);
    if (!stream)
        ::close(descriptor);
    return stream;
}

// Accepts only text that is a number to its last character: "12x", an empty text, "-1" and a value
// too big for 64 bits all give nullopt.
std::optional<std::int64_t> number(std::string_view text)
{
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<FileDownload> FileDownload::start(std::string url, std::filesystem::path file,
                                                  std::chrono::milliseconds idleTimeout, Handlers handlers,
                                                  std::shared_ptr<fnd::RunLoop> loop, std::int64_t sizeLimit)
{
    auto download = std::make_shared<FileDownload>(std::move(url), std::move(file), idleTimeout, std::move(handlers),
                                                   std::move(loop), sizeLimit);
    download->launch();
    return download;
}

FileDownload::FileDownload(std::string url, std::filesystem::path file, std::chrono::milliseconds idleTimeout,
                           Handlers handlers, std::shared_ptr<fnd::RunLoop> loop, std::int64_t sizeLimit)
    : BackgroundTransfer(std::move(url), idleTimeout, std::move(loop)), file_(std::move(file)),
      handlers_(std::move(handlers)), sizeLimit_(sizeLimit)
{
}

FileDownload::~FileDownload()
{
    if (stream_)
        std::fclose(stream_);
}

// Reads the form "bytes 100-199/500", which gives first 100 and total 500. A total of "*" becomes
// -1, meaning unknown. The last byte is only checked against the first and is not returned.
std::optional<FileDownload::ContentRange> FileDownload::parseContentRange(const std::string& value)
{
    const std::string text = trimmed(value);
    if (text.rfind("bytes ", 0) != 0)
        return std::nullopt;
    const std::size_t dash = text.find('-', 6);
    const std::size_t slash = text.find('/', 6);
    if (dash == std::string::npos || slash == std::string::npos || dash > slash)
        return std::nullopt;
    auto first = number(std::string_view(text).substr(6, dash - 6));
    auto last = number(std::string_view(text).substr(dash + 1, slash - dash - 1));
    const std::string_view totalText = std::string_view(text).substr(slash + 1);
    auto total = totalText == "*" ? std::optional<std::int64_t>(-1) : number(totalText);
    if (!first || !last || !total || *last < *first)
        return std::nullopt;
    return ContentRange{*first, *total};
}

std::filesystem::path FileDownload::versionFile(const std::filesystem::path& file)
{
    return file.string() + ".version";
}

std::optional<FileDownload::Version> FileDownload::loadVersion(const std::filesystem::path& file)
{
    std::FILE* in = std::fopen(versionFile(file).c_str(), "rb");
    if (!in)
        return std::nullopt;
    // Large enough for what `saveVersion` writes: at most 512 bytes of validators, one number and
    // three line ends.
    char buffer[1024];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
    std::fclose(in);
    // Three lines: the ETag, the Last-Modified, the whole size.
    const std::string text(buffer, got);
    const std::size_t first = text.find('\n'), second = text.find('\n', first + 1), third = text.find('\n', second + 1);
    if (third == std::string::npos)
        return std::nullopt;
    auto total = number(std::string_view(text).substr(second + 1, third - second - 1));
    // A size that cannot be read becomes 0, which the later checks treat as unknown.
    return Version{text.substr(0, first), text.substr(first + 1, second - first - 1), total.value_or(0)};
}

bool FileDownload::saveVersion(const std::filesystem::path& file, const Version& version)
{
    // A line end inside a validator would shift the three lines that `loadVersion` expects.
    if (version.etag.find('\n') != std::string::npos || version.lastModified.find('\n') != std::string::npos ||
        version.etag.size() + version.lastModified.size() > 512)
        return false;
    std::FILE* out = openPrivate(versionFile(file), "wb");
    if (!out)
        return false;
    const std::string text = version.etag + "\n" + version.lastModified + "\n" + std::to_string(version.total) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // The file is closed even after a short write, and the close counts too, because buffered
    // bytes may reach the disk only then.
    return std::fclose(out) == 0 && written;
}

// Removes the part and its version together and sets the offset to 0, so the next attempt sends no
// Range header.
void FileDownload::startOver()
{
    std::error_code error;
    std::filesystem::remove(file_, error);
    std::filesystem::remove(versionFile(file_), error);
    offset_ = 0;
    version_.reset();
}

void FileDownload::perform()
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    // A file that is missing or cannot be measured counts as empty, and the download starts at
    // byte 0.
    offset_ = error ? 0 : static_cast<std::int64_t>(size);
    version_ = offset_ > 0 ? loadVersion(file_) : std::nullopt;
    // Bytes that cannot be told to belong to the file the server has now are not resumed.
    if (offset_ > 0 && (!version_ || resumeValidator(*version_).empty()))
        startOver();

    CURLcode code = attempt();
    // One retry is enough: the flag is set only for an offset above 0, and `startOver` makes it 0.
    // A cancelled download keeps its part on disk.
    if (resumeRefused_ && !isCancelled()) {
        // The bytes on disk belong to no file the server still has: start again from the first byte, once.
        startOver();
        // What the first attempt left behind must go, or its failure would be reported and its
        // decision would keep `accept` from judging the new answer.
        failure_.reset();
        decided_ = false;
        resumeRefused_ = false;
        headers_.clear();
        code = attempt();
    }
    // Closed before any outcome is posted, since buffered bytes are written here and a full disk
    // may show only now.
    const bool closed = closeStream();

    // Checked first: when a callback stops the transfer, libcurl reports only a write error, while
    // `failure_` holds the cause.
    if (failure_) {
        fail(*failure_);
    } else if (code != CURLE_OK) {
        fail(errorFor(code));
    } else if (!closed) {
        fail({HttpError::Kind::Other, 0, "cannot write the file"});
    } else {
        // An expected size of 0 means that none was announced. If fewer bytes than expected
        // arrived, the version file stays so that a later download can resume.
        if (expected_ == 0 || inFile_ == expected_)  // whole: nothing left to resume
            std::filesystem::remove(versionFile(file_), error);
        post([this] { if (handlers_.completed) handlers_.completed(inFile_.load(), expected_.load()); });
    }
}

CURLcode FileDownload::attempt()
{
    curl_slist* headers = nullptr;
    // For a part of 1000 bytes this asks for "bytes=1000-". If-Range makes a server whose file has
    // changed send the whole file with status 200 instead. `version_` is set here, because
    // `perform` starts over when a part has no usable version.
    if (offset_ > 0) {
        headers = curl_slist_append(headers, ("Range: bytes=" + std::to_string(offset_) + "-").c_str());
        headers = curl_slist_append(headers, ("If-Range: " + resumeValidator(*version_)).c_str());
    }
    CURL* easy = makeEasy(headers);
    easy_ = easy;
    if (!easy) {
        curl_slist_free_all(headers);
        failure_ = HttpError{HttpError::Kind::Other, 0, "cannot create a transfer"};
        return CURLE_FAILED_INIT;
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &FileDownload::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FileDownload::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);

    const CURLcode code = curl_easy_perform(easy);
    if (code == CURLE_OK && !decided_)
        accept(easy);  // an empty body: decide on the status alone
    // The handle is cleaned up before the list it points to is freed.
    curl_easy_cleanup(easy);
    easy_ = nullptr;
    curl_slist_free_all(headers);
    return code;
}

bool FileDownload::closeStream()
{
    if (!stream_)
        return true;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
}

// Decides once per attempt what to do with the answer; false makes `onBody` stop the transfer,
// with the reason left in `failure_`. The file is opened only after the status, range, version and
// size have passed, so an error answer does not touch the part on disk.
bool FileDownload::accept(CURL* easy)
{
    decided_ = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char* mode = nullptr;
    if (status == 206) {
        auto found = headers_.find("content-range");
        auto range = found == headers_.end() ? std::nullopt : parseContentRange(found->second);
        // Appending is right only if the range starts exactly where the part ends. With 1000 bytes
        // on disk, "bytes 1000-1999/2000" passes, while a start of 900 or a total of 1000 is
        // refused.
        if (!range || range->first != offset_ || (range->total >= 0 && range->total <= offset_))
            return refuseResume(status, "the range answered is not the one asked for");
        if (!isOfKeptVersion(range->total))
            return refuseResume(status, "the range answered is of another version of the file");
        mode = "ab";
    } else if (status == 200) {
        // The whole file is coming, even if a range was asked for, so counting restarts at 0 and
        // the old part is truncated.
        offset_ = 0;
        mode = "wb";
    } else if (status == 416 && offset_ > 0 && unsatisfiedRangeTotal() == offset_ &&
               (!version_ || version_->total <= 0 || version_->total == offset_)) {
        // The file already holds every byte: nothing more comes, and the body is an error text.
        inFile_ = offset_;
        expected_ = offset_;
        post([this] { if (handlers_.accepted) handlers_.accepted(inFile_.load(), expected_.load()); });
        return true;
    } else if (status == 416) {
        return refuseResume(status, "HTTP status 416");
    } else {
        failure_ = HttpError{HttpError::Kind::Status, status, "HTTP status " + std::to_string(status)};
        return false;
    }
    const std::int64_t expected = expectedSize(easy, status);
    // An unannounced size is 0 and passes here; `write` then holds the body to the limit as it
    // arrives.
    if (expected > sizeLimit_) {
        failure_ = HttpError{HttpError::Kind::Incomplete, 0,
                             "the announced size " + std::to_string(expected) + " passes the download limit"};
        return false;
    }
    stream_ = openPrivate(file_, mode);
    if (!stream_) {
        failure_ = HttpError{HttpError::Kind::Other, 0, "cannot open the file"};
        return false;
    }
    // Saved before the first body byte is written, so that an interrupted download can be resumed.
    // An appended part keeps the version it already has.
    if (mode[0] == 'w')
        keepVersion(expected);
    // The buffer must be set before the first write to the stream.
    std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
    inFile_ = offset_;
    expected_ = expected;
    post([this] { if (handlers_.accepted) handlers_.accepted(inFile_.load(), expected_.load()); });
    return true;
}

std::string FileDownload::header(const char* name) const
{
    const auto found = headers_.find(name);
    return found == headers_.end() ? std::string() : found->second;
}

// Picks the value for If-Range: a strong ETag if there is one, otherwise the Last-Modified date.
// An ETag such as W/"abc" is passed over, and an empty result means the part cannot be resumed.
std::string FileDownload::resumeValidator(const Version& version)
{
    if (!version.etag.empty() && version.etag.rfind("W/", 0) != 0)
        return version.etag;  // a weak ETag names no exact bytes
    return version.lastModified;
}

bool FileDownload::isOfKeptVersion(std::int64_t total) const
{
    if (!version_)
        return true;  // nothing on disk
    // The validator the part was asked for by must come back with it: a server or cache that ignores "If-Range", or
    // strips the validators of its partial answers, answers a range of whatever it has now. Every other mark of the
    // version that both the part on disk and the answer carry must agree too.
    const std::string& validator = resumeValidator(*version_);
    // Compares like with like: the header checked is the one the validator came from. An absent
    // header reads as empty and so fails the test.
    const std::string answered = header(validator == version_->etag ? "etag" : "last-modified");
    if (validator.empty() || answered != validator)
        return false;
    // A mark missing on either side proves nothing and is no conflict; only two present and
    // unequal values are. The sizes follow the same rule, with 0 unknown in the kept version and
    // -1 unknown in the answer.
    auto differs = [](const std::string& kept, const std::string& other) {
        return !kept.empty() && !other.empty() && kept != other;
    };
    return !differs(version_->etag, header("etag")) && !differs(version_->lastModified, header("last-modified")) &&
           !(version_->total > 0 && total >= 0 && total != version_->total);
}

bool FileDownload::refuseResume(long status, std::string message)
{
    failure_ = HttpError{HttpError::Kind::Status, status, std::move(message)};
    // Only an attempt that asked for a range can be retried from the start; with an offset of 0
    // the failure is final.
    resumeRefused_ = offset_ > 0;
    return false;
}

void FileDownload::keepVersion(std::int64_t total)
{
    const Version version{header("etag"), header("last-modified"), total};
    std::error_code error;
    // An older version file must not remain beside new content, or a later resume could join bytes
    // of two versions. It is therefore removed both when there is no validator and when saving
    // fails.
    if (resumeValidator(version).empty())
        std::filesystem::remove(versionFile(file_), error);  // nothing to tell this file by: never resumed
    else if (!saveVersion(file_, version))
        std::filesystem::remove(versionFile(file_), error);
}

std::optional<std::int64_t> FileDownload::unsatisfiedRangeTotal() const
{
    auto found = headers_.find("content-range");
    if (found == headers_.end() || found->second.rfind("bytes */", 0) != 0)
        return std::nullopt;
    return number(trimmed(found->second.substr(8)));
}

// Gives the size of the whole file, not of this answer, or 0 if unknown. A 206 with an unknown
// total, an offset of 1000 and a content length of 500 gives 1500.
std::int64_t FileDownload::expectedSize(CURL* easy, long status) const
{
    if (status == 206) {
        // `at` finds the entry, because `accept` has already parsed this header for a 206.
        auto range = parseContentRange(headers_.at("content-range"));
        if (range && range->total >= 0)
            return range->total;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0)
        return offset_ + length;
    auto size = headers_.find("size");
    auto announced = size == headers_.end() ? std::nullopt : number(trimmed(size->second));
    return announced ? offset_ + *announced : 0;
}

bool FileDownload::write(const char* data, std::size_t size)
{
    // Never past the limit: the announced size was checked against it when the answer was accepted.
    const std::int64_t bound = expected_ > 0 ? expected_.load() : sizeLimit_;
    // A chunk is refused whole, before any of it is written: with a bound of 1000 and 900 bytes in
    // the file, 100 more fit and 101 do not.
    if (inFile_ + static_cast<std::int64_t>(size) > bound) {
        failure_ = HttpError{HttpError::Kind::Incomplete, 0,
                             "the body passes " + std::to_string(bound) + (expected_ > 0 ? " bytes, its announced size"
                                                                                           : " bytes, the download limit")};
        return false;
    }
    if (std::fwrite(data, 1, size, stream_) != size) {
        failure_ = HttpError{HttpError::Kind::Other, 0, "cannot write the file"};
        return false;
    }
    inFile_ += static_cast<std::int64_t>(size);
    reportProgress();
    return true;
}

void FileDownload::reportProgress()
{
    // At most one progress task waits at a time, so a fast download does not flood the loop. The
    // task reads the counts when it runs and so reports the newest values.
    if (progressQueued_.exchange(true))
        return;
    post([this] {
        // Cleared before the handler is called, so bytes that arrive while it runs can queue
        // another report.
        progressQueued_ = false;
        if (handlers_.progress)
            handlers_.progress(inFile_.load(), expected_.load());
    });
}

void FileDownload::fail(HttpError error)
{
    post([this, error = std::move(error)] { if (handlers_.failed) handlers_.failed(error); });
}

std::size_t FileDownload::onHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* download = static_cast<FileDownload*>(self);
    const std::string line(data, size * count);
    // Without the clear, a Content-Range or ETag from an earlier answer could be taken for one of
    // the final answer.
    if (line.rfind("HTTP/", 0) == 0) {
        download->headers_.clear();  // a new answer after a redirect or a 100
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        // Names are stored in lower case because header names ignore case and the lookups here use
        // lower case. A repeated header keeps its last value, and trimming also removes the line
        // end.
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        download->headers_[name] = trimmed(line.substr(colon + 1));
    }
    return size * count;
}

std::size_t FileDownload::onBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* download = static_cast<FileDownload*>(self);
    // Returning fewer bytes than were given makes libcurl end the transfer, so a cancel takes
    // effect at the next chunk at the latest once a body is arriving.
    if (download->isCancelled())
        return 0;
    if (!download->decided_ && !download->accept(download->easy_))
        return 0;
    if (!download->stream_)
        return size * count;  // the answer to a file already whole: not file content
    return download->write(data, size * count) ? size * count : 0;
}

}  // namespace net
