/*
 * Works out how long an MP3 plays without decoding any sound. It steps over a leading ID3 tag,
 * searches for the first believable frame, then takes the frame count from a Xing or Info tag in
 * that frame or, failing that, walks from frame to frame adding up their times. The file variant
 * checks the size first and hands the bytes to the same path.
 */
#include "platform/media/Mp3Info.h"

#include "platform/foundation/AtomicFile.h"

#include <algorithm>
#include <cstdint>

namespace media {

namespace {

struct FrameHeader {
    int sampleRate = 0;
    int samplesPerFrame = 0;
    std::size_t length = 0;
    std::size_t sideInfo = 0;  // bytes between the header and a Xing tag
};

// Reads four bytes, highest first. It does no bounds check, so callers make sure that at + 4 lies
// within the data.
std::uint32_t be32(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16
        | std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

std::optional<FrameHeader> parseHeader(std::string_view b, std::size_t at)
{
    if (at + 4 > b.size())
        return std::nullopt;
    const std::uint32_t h = be32(b, at);
    const int version = (h >> 19) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (h >> 17) & 3;    // 1: layer III
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    // The top eleven bits are the frame sync. Bit rate index 0 (free format) is refused because it
    // gives no rate to compute the length from; the other refused values are reserved or belong to
    // other layers.
    if ((h & 0xFFE00000u) != 0xFFE00000u || version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15
        || rateIndex == 3)
        return std::nullopt;
    static constexpr int kBitratesV1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kBitratesV2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[] = {44100, 48000, 32000};
    const bool v1 = version == 3;
    const bool mono = ((h >> 6) & 3) == 3;
    FrameHeader f;
    // MPEG 2 halves the table's rate and MPEG 2.5 quarters it: 44100, 22050, 11025.
    f.sampleRate = kRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    f.samplesPerFrame = v1 ? 1152 : 576;
    const int bitrate = (v1 ? kBitratesV1 : kBitratesV2)[bitrateIndex] * 1000;
    // At 128 kbit/s and 44100 Hz in MPEG 1 this is 144 * 128000 / 44100 = 417 bytes, or 418 with
    // the padding bit. The accepted table values never give zero, so the walk in duration always
    // moves on.
    f.length = std::size_t((v1 ? 144 : 72) * bitrate / f.sampleRate + int((h >> 9) & 1));
    f.sideInfo = v1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return f;
}

std::size_t skipId3(std::string_view b)
{
    if (b.size() < 10 || b.substr(0, 3) != "ID3")
        return 0;
    std::size_t size = 0;
    // Each size byte carries seven bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so 267 bytes are
    // skipped with the header, or 277 with a footer. A size past the end of the data makes
    // duration find no frame.
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (std::uint8_t(b[std::size_t(i)]) & 0x7F);
    return 10 + size + ((std::uint8_t(b[5]) & 0x10) ? 10 : 0);
}

// Seconds from a Xing/Info tag in the frame at `at`, when it has a frame count.
std::optional<double> fromXing(std::string_view b, std::size_t at, const FrameHeader& f)
{
    std::size_t p = at + 4 + f.sideInfo;
    if (p + 8 > b.size() || (b.substr(p, 4) != "Xing" && b.substr(p, 4) != "Info"))
        return std::nullopt;
    const std::uint32_t flags = be32(b, p + 4);
    if (!(flags & 1) || p + 12 > b.size())
        return std::nullopt;
    const double frames = be32(b, p + 8);
    // Steps over the optional fields the flags announce: byte count, 100-byte seek table and
    // quality. The LAME part follows directly after those present.
    p += 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    double trimmed = 0;
    if (p + 24 <= b.size() && b.substr(p, 4) == "LAME") {
        const std::uint32_t delays = be32(b, p + 20) & 0xFFFFFFu;  // 12 bits delay, 12 bits padding
        trimmed = double((delays >> 12) + (delays & 0xFFF));
    }
    // 1000 frames of 1152 samples with a delay of 576 and a padding of 1104 leave 1150320 samples,
    // about 26.08 seconds at 44100 Hz.
    return std::max(0.0, frames * f.samplesPerFrame - trimmed) / f.sampleRate;
}

} // namespace

std::optional<double> Mp3Info::duration(std::string_view bytes)
{
    std::size_t at = skipId3(bytes);
    // Find the first frame: a header whose successor is a header too (or the end).
    std::optional<FrameHeader> first;
    for (; at + 4 <= bytes.size(); ++at) {
        first = parseHeader(bytes, at);
        // Sync bits can turn up by chance inside other data, hence the second header as proof.
        if (first && (at + first->length >= bytes.size() || parseHeader(bytes, at + first->length)))
            break;
        first.reset();
    }
    if (!first)
        return std::nullopt;
    if (auto seconds = fromXing(bytes, at, *first))
        return seconds;
    double seconds = 0;
    // Each frame counts with its own length and rate, which suits variable bit rates. The sum ends
    // at a cut-off last frame or at the first bytes that are no header, such as a trailing tag.
    for (auto f = first; f && at + f->length <= bytes.size(); f = parseHeader(bytes, at)) {
        seconds += double(f->samplesPerFrame) / f->sampleRate;
        at += f->length;
    }
    return seconds;
}

std::optional<double> Mp3Info::durationOfFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is not loaded into memory.
    if (ec || size > kMaxFileBytes)
        return std::nullopt;
    const auto bytes = fnd::AtomicFile::read(path);
    return bytes ? duration(*bytes) : std::nullopt;
}

} // namespace media
