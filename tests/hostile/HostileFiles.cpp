/*
 * Builds a PNG and a zip whose content is huge but so uniform that deflate shrinks it to very
 * little. The PNG is put together by hand as signature, header, one data chunk and end chunk,
 * while the zip goes through minizip straight to disk. Both feed their compressor one small buffer
 * again and again, so the full content is never held in memory.
 */
#include "HostileFiles.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// PNG stores its numbers with the highest byte first: 600 becomes 00 00 02 58.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum below covers the four type letters and
    // the data. An empty chunk thus has length 0 but still a checksum.
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    appendBigEndian(png, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// The zlib stream of `rows` scan lines of `rowBytes` bytes, each after its filter byte 0.
std::string deflatedRows(std::uint32_t rows, std::uint32_t rowBytes) {
    std::vector<Bytef> row(rowBytes + 1u, 0);
    row[0] = 0;
    for (std::size_t i = 1; i < row.size(); ++i) row[i] = 128;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string out;
    std::array<Bytef, 65536> buffer{};
    // Goes one turn past the last row: that turn has no input and only finishes the stream, so 3
    // rows take 4 turns.
    for (std::uint32_t y = 0; y <= rows; ++y) {
        const bool last = y == rows;
        stream.next_in = row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int result = Z_OK;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room, and on the last turn until it reports the end of the stream.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

} // namespace

std::string HostileFiles::blankPng(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // The length is given because the zero bytes would otherwise end the string early.
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, deflate, no filter method, no interlace
    appendChunk(png, "IHDR", header);
    // With 8-bit grey a pixel is one byte, so the width is also the number of bytes in a row.
    appendChunk(png, "IDAT", deflatedRows(height, width));
    appendChunk(png, "IEND", "");
    return png;
}

bool HostileFiles::writeZipOfZeros(const std::string& path, std::uint64_t bytes) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip64(zip, "zeros.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_BEST_COMPRESSION, 1) == ZIP_OK;
    const std::vector<char> chunk(1 << 20, 0);
    // Writes at most 1 MiB at a time: 2.5 MiB goes out as 1, 1 and 0.5. The first failed write
    // ends the loop.
    for (std::uint64_t left = bytes; ok && left > 0;) {
        const auto part = static_cast<unsigned>(std::min<std::uint64_t>(left, chunk.size()));
        ok = zipWriteInFileInZip(zip, chunk.data(), part) == ZIP_OK;
        left -= part;
    }
    // The close call stands before `ok` so that it runs even after a failure; the same holds for
    // `zipClose`, which releases the handle.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
