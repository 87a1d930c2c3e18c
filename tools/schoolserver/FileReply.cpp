#include "schoolserver/FileReply.h"

#include <httplib.h>

#include <algorithm>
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

std::optional<std::vector<FileReply::Part>> FileReply::readParts(const httplib::Request& request,
                                                  const httplib::ContentReader& reader, std::size_t limit)
{
    std::vector<Part> parts;
    std::size_t received = 0;
    auto within = [&](std::size_t length) { return (received += length) <= limit; };
    if (!request.is_multipart_form_data()) {
        if (!reader([&](const char*, std::size_t length) { return within(length); }))
            return std::nullopt;
        return parts;
    }
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            parts.push_back({part.name, part.filename, part.content_type, {}});
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (!within(length))
                return false;
            if (!parts.empty())
                parts.back().bytes.append(data, length);
            return true;
        });
    if (!complete)
        return std::nullopt;
    return parts;
}

}  // namespace schoolserver
