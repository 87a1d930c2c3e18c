/*
 * Sends byte buffers as HTTP answers with ranges, version checks, throttling and deliberate cuts,
 * and reads multipart bodies into memory or spool files. send() first settles the start offset
 * from the range and the version the client names; status, headers and the body's end follow from
 * it, and a callback writes the body later through writeSlices(). readParts() works through
 * callbacks too: they stop the reader by returning false and leave a flag, from which one closing
 * step picks the refusal.
 */
#include "schoolserver/FileReply.h"

#include "schoolserver/StateFile.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <unistd.h>
#include <chrono>
#include <ctime>
#include <thread>

namespace schoolserver {

namespace {

constexpr std::size_t kSlice = 64 * 1024;

// Writes bytes [from, to) of `bytes` in slices, keeping to `rate` bytes per second when set.
bool writeSlices(const std::string& bytes, std::size_t from, std::size_t to, std::int64_t rate,
                 httplib::DataSink& sink)
{
    // Pauses are counted from this moment, so time spent writing is not added to them. At 65536
    // bytes per second, the wait after the second 64 KiB slice lasts until 131072 * 1000000 /
    // 65536 = 2000000 microseconds, two seconds in.
    const auto begin = std::chrono::steady_clock::now();
    for (std::size_t at = from; at < to;) {
        const std::size_t length = std::min(kSlice, to - at);
        if (!sink.write(bytes.data() + at, length))
            return false;
        at += length;
        if (rate > 0) {
            const auto due = begin + std::chrono::microseconds((at - from) * 1000000 / rate);
            std::this_thread::sleep_until(due);
        }
    }
    return true;
}

}  // namespace

std::int64_t FileReply::rangeStart(const std::string& header)
{
    // "bytes=100-" has 10 characters, so substr(6, 3) gives "100". A closed range such as
    // "bytes=0-99" does not end in '-' and counts as 0, the whole file; so does a number that is
    // missing or too large for stoll, through the catch.
    if (header.rfind("bytes=", 0) != 0 || header.back() != '-')
        return 0;
    try {
        return std::max<std::int64_t>(0, std::stoll(header.substr(6, header.size() - 7)));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string FileReply::etagOf(std::uintmax_t size, std::filesystem::file_time_type time)
{
    const auto ticks = time.time_since_epoch().count();
    // The quotes belong to the tag: send() tells a tag from a date in If-Range by the first
    // character.
    return "\"" + std::to_string(size) + "-" + std::to_string(static_cast<long long>(ticks)) + "\"";
}

std::string FileReply::lastModifiedOf(std::filesystem::file_time_type time)
{
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time));
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

void FileReply::send(std::shared_ptr<const std::string> bytes, const Options& options, const std::string& range,
                     httplib::Response& response, const std::string& ifRange)
{
    const auto total = static_cast<std::int64_t>(bytes->size());
    // A range of another version of the file than the one the client holds a part of: the whole file.
    const bool sameVersion =
        ifRange.empty() || !options.honourIfRange || (!options.etag.empty() && ifRange == options.etag) ||
        (!options.lastModified.empty() && ifRange == options.lastModified && ifRange.front() != '"');
    // Clamping to total turns every start past the end into start == total, the 416 case below. An
    // empty file clamps to 0 and is answered with 200.
    const std::int64_t start = options.honourRange && sameVersion ? std::min(rangeStart(range), total) : 0;
    const bool validators = start == 0 || options.validatorsOfRanges;
    if (validators && !options.etag.empty())
        response.set_header("ETag", options.etag);
    if (validators && !options.lastModified.empty())
        response.set_header("Last-Modified", options.lastModified);
    if (start > 0 && start == total) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(total));
        response.set_content("range not satisfiable", "text/plain");
        return;
    }
    response.status = start > 0 ? 206 : 200;
    if (start > 0)
        response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(total - 1) +
                                                 "/" + std::to_string(total));
    if (options.sizeHeader)
        response.set_header("size", *options.sizeHeader);
    const std::int64_t cutAfter = options.cutAfter;
    // With 1000 bytes, a start of 400 and cutAfter 100, end is 500 while the announced length
    // stays 600, so the client sees the connection break early.
    const auto end = static_cast<std::size_t>(cutAfter >= 0 ? std::min(total, start + cutAfter) : total);
    const bool chunked = !options.announceLength && !options.closeDelimited;
    const std::int64_t rate = options.bytesPerSecond;
    // The library calls this after send() has returned, so it shares ownership of the bytes. The
    // whole body goes out in the call at offset 0; a later call is refused.
    auto body = [bytes, start, end, cutAfter, chunked, rate](std::size_t offset, httplib::DataSink& sink) {
        if (offset != 0 || !writeSlices(*bytes, static_cast<std::size_t>(start), end, rate, sink))
            return false;
        if (cutAfter >= 0)
            return false;  // drop the connection before the announced end
        if (chunked)
            sink.done();
        return true;
    };
    const char* const type = "application/octet-stream";
    if (options.announceLength)
        response.set_content_provider(static_cast<std::size_t>(total - start), type,
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return body(offset, sink);
                                      });
    else if (options.closeDelimited)
        response.set_content_provider(type, body);
    else
        response.set_chunked_content_provider(type, body);
}

std::string FileReply::Part::content() const
{
    if (spooledFile.empty())
        return bytes;
    std::ifstream in(spooledFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uintmax_t FileReply::Part::size() const
{
    std::error_code ec;
    return spooledFile.empty() ? bytes.size() : std::filesystem::file_size(spooledFile, ec);
}

FileReply::Received FileReply::readParts(const httplib::Request& request, const httplib::ContentReader& reader,
                                         std::size_t limit, const std::filesystem::path& spoolFolder, const Gate& gate,
                                         const Room& room)
{
    Received received;
    std::size_t total = 0, fields = 0;
    bool tooLarge = false, fieldTooLarge = false, fieldsTooLarge = false, spoolFailed = false, roomless = false;
    std::optional<Refusal> gated;
    // Counts the piece before it is stored, so `limit` and `room` see the total including it; once
    // the limit is passed, `room` is no longer asked.
    auto within = [&](std::size_t length) {
        tooLarge = tooLarge || (total += length) > limit;
        roomless = !tooLarge && room && !room(total);
        return !tooLarge && !roomless;
    };
    // Leaves the status at 200 for a complete read. Otherwise the files go before the parts are
    // cleared, as the parts hold their paths.
    auto refuse = [&](bool complete) {
        if (complete)
            return;
        removeSpooled(received.parts);
        received.parts.clear();
        if (gated) {
            received.status = gated->status;
            received.refusal = gated->why;
            received.body = gated->body;
            return;
        }
        // A reader that failed with no flag set stopped by itself, which counts as a malformed
        // body.
        received.status = tooLarge || fieldTooLarge || fieldsTooLarge ? 413 : spoolFailed || roomless ? 507 : 400;
        received.refusal = tooLarge         ? "the body passes " + std::to_string(limit) + " bytes"
                           : fieldTooLarge  ? "a form field passes " + std::to_string(kFieldLimit) + " bytes"
                           : fieldsTooLarge ? "the form passes " + std::to_string(kPartLimit) + " parts or " +
                                                  std::to_string(kFieldsLimit) + " bytes of fields"
                           : spoolFailed    ? "the upload could not be written"
                           : roomless       ? "the uploads' quota has no room for " + std::to_string(total) + " bytes"
                                            : "the body is no well-formed multipart form";
    };
    if (!request.is_multipart_form_data()) {
        // A body of another type is still read and measured, but its bytes are dropped.
        refuse(reader([&](const char*, std::size_t length) { return within(length); }));
        return received;
    }
    std::ofstream spool;  // a spooled file that cannot be written whole (a full disk) refuses the read
    auto closeSpool = [&] {
        if (spool.is_open()) {
            spool.close();
            spoolFailed = spoolFailed || spool.fail();
        }
    };
    // Shared by all requests of the process, so that two uploads at once get different file names.
    static std::atomic<unsigned> serial{0};
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            closeSpool();
            if (received.parts.size() >= kPartLimit) {
                fieldsTooLarge = true;
                return false;
            }
            received.parts.push_back({part.name, part.filename, part.content_type, {}, {}});
            if (!part.filename.empty() && gate && (gated = gate(received.parts)))
                return false;
            if (!spoolFolder.empty() && !part.filename.empty()) {
                StateFile::makeFolder(spoolFolder);  // the server's user's only, like what it keeps
                received.parts.back().spooledFile =
                    spoolFolder / (kSpoolPrefix + std::to_string(::getpid()) + "-" + std::to_string(serial++));
                spool.open(received.parts.back().spooledFile, std::ios::binary | std::ios::trunc);
                spoolFailed = !spool;
                return !spoolFailed;
            }
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (!within(length))
                return false;
            if (received.parts.empty())
                return true;
            // The stream is open only while the current part is a spooled file, since each new
            // part closes it first.
            if (spool.is_open()) {
                spoolFailed = !spool.write(data, static_cast<std::streamsize>(length));
                return !spoolFailed;
            }
            std::string& bytes = received.parts.back().bytes;
            // With a spool folder only form fields get this far; without one, file parts are kept
            // in memory too and this cap is off. Two fields of 65536 bytes just fill kFieldsLimit
            // of 131072, and one more byte is refused.
            if (!spoolFolder.empty() && bytes.size() + length > kFieldLimit) {
                fieldTooLarge = true;
                return false;
            }
            if (received.parts.back().fileName.empty() && (fields += length) > kFieldsLimit) {
                fieldsTooLarge = true;
                return false;
            }
            bytes.append(data, length);
            return true;
        });
    // The last part has no successor to close its file, and a failure here refuses the read even
    // when the reader finished.
    closeSpool();
    refuse(complete && !spoolFailed);
    return received;
}

// After a successful read the files are left to the caller, who can remove them with this; one
// already moved or gone raises no error.
void FileReply::removeSpooled(const std::vector<Part>& parts)
{
    for (const Part& part : parts) {
        std::error_code ec;
        if (!part.spooledFile.empty())
            std::filesystem::remove(part.spooledFile, ec);
    }
}

}  // namespace schoolserver
