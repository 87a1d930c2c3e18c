#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace schoolserver {

/// The file answers and multipart reading shared by the fake servers and the local school
/// server. Files honour "Range: bytes=N-" with 206 and a Content-Range (416 with "bytes */size"
/// when N is at or past the end), unless an "If-Range" names another version than the file's ETag
/// or Last-Modified (then the whole file with 200); a served file can instead ignore the range, omit the length
/// (chunked, or ended by closing the connection), announce the size in a "size" header, cut the
/// connection mid-body, or throttle.
class FileReply {
public:
    /// The most a form field of a spooled read may hold.
    static constexpr std::size_t kFieldLimit = 64 * 1024;
    /// The most all the form fields (parts without a file name) of one request may hold together.
    static constexpr std::size_t kFieldsLimit = 2 * kFieldLimit;
    /// The names of spooled files begin with this and the server's process id.
    static constexpr const char* kSpoolPrefix = ".part-";
    /// The most parts one request may have.
    static constexpr std::size_t kPartLimit = 32;

    struct Options {
        bool honourRange = true;      // false: a range request gets the whole file with 200
        bool honourIfRange = true;    // false: a range is answered whatever version an "If-Range" names
        bool announceLength = true;   // false: chunked, without Content-Length
        bool closeDelimited = false;  // with announceLength false: not chunked, the close ends the body
        std::optional<std::string> sizeHeader;
        std::int64_t cutAfter = -1;       // end the connection after this many body bytes
        std::int64_t bytesPerSecond = 0;  // 0: as fast as the socket takes it
        std::string etag;          // sent as "ETag" when not empty
        std::string lastModified;  // sent as "Last-Modified" when not empty
        bool validatorsOfRanges = true;  // false: a 206 goes without them
    };

    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string bytes;
        /// When set, the part's bytes were written to this file instead of `bytes`.
        std::filesystem::path spooledFile;

        /// The part's bytes, from memory or from its file.
        std::string content() const;
        /// How many bytes the part has, in memory or in its file.
        std::uintmax_t size() const;
    };

    /// Why a body is refused: the status, the body answered, and the line for the log.
    struct Refusal {
        int status = 400;
        std::string body;
        std::string why;
    };
    /// Looks at the parts read so far when a part with a file name begins (the last one, still without
    /// bytes): a refusal stops the reading there.
    using Gate = std::function<std::optional<Refusal>(const std::vector<Part>& parts)>;

    /// Called with the bytes of the parts read so far, before they are taken: false refuses the body with 507
    /// (no room left for it).
    using Room = std::function<bool(std::uintmax_t bytes)>;

    /// What reading a multipart body gave.
    struct Received {
        std::vector<Part> parts;
        int status = 200;     // 413 past a limit, 507 when a file part cannot be written or `room` refuses, 400 for a
                              // malformed body
        std::string refusal;  // why, when refused
        std::string body;     // the body to answer a gate's refusal with (empty: `refusal`)
    };

    /// The N of "bytes=N-", or 0 when the header is absent or of another form.
    static std::int64_t rangeStart(const std::string& header);
    /// Answers with `bytes` for a request carrying the Range header `range` and the If-Range header `ifRange`.
    static void send(std::shared_ptr<const std::string> bytes, const Options& options, const std::string& range,
                     httplib::Response& response, const std::string& ifRange = {});
    /// The ETag and Last-Modified of a file of `size` bytes written at `time`.
    static std::string etagOf(std::uintmax_t size, std::filesystem::file_time_type time);
    static std::string lastModifiedOf(std::filesystem::file_time_type time);
    /// The parts of a multipart body as they arrive, so in the order they were sent; none for
    /// another body. Reading stops when the body passes `limit` bytes, when it has more than
    /// `kPartLimit` parts or when its form fields (parts without a file name, kept in memory) hold more than
    /// `kFieldsLimit` bytes together (413), and when `gate` refuses a file part as it begins. With a spool
    /// folder, the parts that carry a file name are written to files there as they arrive (bounded memory),
    /// and a form field past `kFieldLimit` bytes is refused with 413; a refused read leaves none of them. `room`
    /// is asked before each piece of a part is taken.
    static Received readParts(const httplib::Request& request, const httplib::ContentReader& reader,
                              std::size_t limit = SIZE_MAX, const std::filesystem::path& spoolFolder = {},
                              const Gate& gate = {}, const Room& room = {});
    /// Removes the spooled files of `parts` that are still there.
    static void removeSpooled(const std::vector<Part>& parts);
};

}  // namespace schoolserver
