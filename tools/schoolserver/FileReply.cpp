#include "schoolserver/FileReply.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace schoolserver {

namespace {

constexpr std::size_t kSlice = 64 * 1024;

// Writes bytes [from, to) of `bytes` in slices, keeping to `rate` bytes per second when set.
bool writeSlices(const std::string& bytes, std::size_t from, std::size_t to, std::int64_t rate,
                 httplib::DataSink& sink)
{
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
    if (header.rfind("bytes=", 0) != 0 || header.back() != '-')
        return 0;
    try {
        return std::max<std::int64_t>(0, std::stoll(header.substr(6, header.size() - 7)));
    } catch (const std::exception&) {
        return 0;
    }
}

void FileReply::send(std::shared_ptr<const std::string> bytes, const Options& options, const std::string& range,
                     httplib::Response& response)
{
    const auto total = static_cast<std::int64_t>(bytes->size());
    const std::int64_t start = options.honourRange ? std::min(rangeStart(range), total) : 0;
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
    const auto end = static_cast<std::size_t>(cutAfter >= 0 ? std::min(total, start + cutAfter) : total);
    const bool chunked = !options.announceLength && !options.closeDelimited;
    const std::int64_t rate = options.bytesPerSecond;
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
                                         std::size_t limit, const std::filesystem::path& spoolFolder)
{
    Received received;
    std::size_t total = 0;
    bool tooLarge = false, fieldTooLarge = false, spoolFailed = false;
    auto within = [&](std::size_t length) {
        tooLarge = tooLarge || (total += length) > limit;
        return !tooLarge;
    };
    auto refuse = [&](bool complete) {
        if (complete)
            return;
        removeSpooled(received.parts);
        received.parts.clear();
        received.status = tooLarge || fieldTooLarge ? 413 : spoolFailed ? 507 : 400;
        received.refusal = tooLarge        ? "the body passes " + std::to_string(limit) + " bytes"
                           : fieldTooLarge ? "a form field passes " + std::to_string(kFieldLimit) + " bytes"
                           : spoolFailed   ? "the upload could not be written"
                                           : "the body is no well-formed multipart form";
    };
    if (!request.is_multipart_form_data()) {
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
    static std::atomic<unsigned> serial{0};
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            closeSpool();
            received.parts.push_back({part.name, part.filename, part.content_type, {}, {}});
            if (!spoolFolder.empty() && !part.filename.empty()) {
                std::error_code ec;
                std::filesystem::create_directories(spoolFolder, ec);
                received.parts.back().spooledFile =
                    spoolFolder / (".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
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
            if (spool.is_open()) {
                spoolFailed = !spool.write(data, static_cast<std::streamsize>(length));
                return !spoolFailed;
            }
            std::string& bytes = received.parts.back().bytes;
            if (!spoolFolder.empty() && bytes.size() + length > kFieldLimit) {
                fieldTooLarge = true;
                return false;
            }
            bytes.append(data, length);
            return true;
        });
    closeSpool();
    refuse(complete && !spoolFailed);
    return received;
}

void FileReply::removeSpooled(const std::vector<Part>& parts)
{
    for (const Part& part : parts) {
        std::error_code ec;
        if (!part.spooledFile.empty())
            std::filesystem::remove(part.spooledFile, ec);
    }
}

}  // namespace schoolserver
