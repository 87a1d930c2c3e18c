/*
 * Converts between WAV bytes and 16-bit samples. Files and memory blocks are both read as streams:
 * the header parser walks the chunks and returns a checked description, and the sample reader then
 * seeks to the data and converts it, relying on those checks for its sizes. Writing first builds
 * the whole file in memory and then hands it to the atomic file writer.
 */
#include "platform/media/WavFile.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/media/MediaError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace media {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Puts the bytes together by shifts, so the result does not depend on the machine's byte order: 44
// AC 00 00 gives 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// A short read returns false; asking for zero bytes succeeds, so an empty data chunk is accepted.
bool readExactly(std::istream& in, unsigned char* buffer, std::size_t size)
{
    in.read(reinterpret_cast<char*>(buffer), std::streamsize(size));
    return in.gcount() == std::streamsize(size);
}

constexpr std::uint16_t kFormatFloat = 3;

struct Format {
    int channels;
    int sampleRate;
    int bitsPerSample;
    bool floatSamples;
};

// Linear PCM of 8 (unsigned), 16, 24 or 32 bits, or floating point of 32 or 64 bits.
bool knownSampleSize(const Format& f)
{
    if (f.floatSamples)
        return f.bitsPerSample == 32 || f.bitsPerSample == 64;
    return f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
}

// Checks the body of a format chunk and returns its fields. They lie at fixed offsets: tag at 0,
// channels at 2, sample rate at 4, byte rate at 8, block alignment at 12 and bits per sample at
// 14, which is why at least 16 bytes are needed.
Format checkFormat(const unsigned char* fmt, std::uint32_t size)
{
    if (size < 16)
        throw MediaError("WAV format chunk is too short");
    std::uint16_t tag = le16(fmt);
    if (tag == kFormatExtensible) {
        // The sub-format GUID starts with the real format tag.
        if (size < 40)
            throw MediaError("WAV extensible format chunk is too short");
        // The GUID takes bytes 24 to 39, hence the minimum of 40 above.
        tag = le16(fmt + 24);
    }
    if (tag != kFormatPcm && tag != kFormatFloat)
        throw MediaError("WAV file is not linear PCM");
    // A rate too large for an `int` turns negative here and is refused by the range check below.
    const Format format{le16(fmt + 2), int(le32(fmt + 4)), le16(fmt + 14), tag == kFormatFloat};
    if (format.channels < 1 || format.channels > kMaxChannels)
        throw MediaError("WAV channel count out of range");
    if (format.sampleRate < 1 || format.sampleRate > kMaxSampleRate)
        throw MediaError("WAV sample rate out of range");
    if (!knownSampleSize(format))
        throw MediaError("WAV sample size of " + std::to_string(format.bitsPerSample) + " bits is not supported");
    const std::uint32_t blockAlign = le16(fmt + 12);
    // Stereo 16-bit sound at 44100 Hz must state a block of 2 * 16 / 8 = 4 bytes and 4 * 44100 =
    // 176400 bytes a second. The ranges checked before keep both products far below the 32-bit
    // limit.
    if (blockAlign != std::uint32_t(format.channels * format.bitsPerSample / 8)
        || le32(fmt + 8) != blockAlign * std::uint32_t(format.sampleRate))
        throw MediaError("WAV block alignment or byte rate is inconsistent");
    return format;
}

// One sample of `bytes` bytes at `p` as a 16-bit sample: integers keep their top 16 bits (8-bit ones are
// unsigned), floating-point samples run from -1 to 1.
std::int16_t toSample16(const unsigned char* p, int bytes, bool floating)
{
    if (floating) {
        double v = 0;
        if (bytes == 4) {
            float f = 0;
            const std::uint32_t bits = le32(p);
            std::memcpy(&f, &bits, 4);
            v = f;
        } else {
            const std::uint64_t bits = std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32;
            std::memcpy(&v, &bits, 8);
        }
        // NaN and infinities become silence, as rounding NaN to an integer has no defined result.
        if (!std::isfinite(v))
            return 0;
        // Full scale is lopsided: -1.0 gives -32768, while 1.0 would give 32768 and is clamped to
        // 32767. A value of 0.5 gives 16384.
        return std::int16_t(std::lround(std::clamp(v * 32768.0, -32768.0, 32767.0)));
    }
    switch (bytes) {
    // Silence is 128 in 8-bit files: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case 1: return std::int16_t((int(p[0]) - 128) * 256);
    case 2: return std::int16_t(le16(p));
    // In little-endian order these come last: the 24-bit value 0x123456 is stored as 56 34 12 and
    // gives 0x1234.
    default: return std::int16_t(le16(p + bytes - 2)); // the most significant two bytes
    }
}

// Opens a WAV file for reading and gives its size in bytes; throws when it cannot be opened.
std::ifstream openWav(const std::filesystem::path& path, std::uint64_t& size)
{
    std::error_code ec;
    size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in)
        throw MediaError("cannot open WAV file " + path.string());
    return in;
}

} // namespace

// Walks the chunks from the start of the stream until both format and data are found, in either
// order, and skips other kinds. `fileBytes` must be the stream's real length, because chunk
// lengths are checked against it. If a chunk repeats before the other kind has turned up, the
// later one counts.
WavInfo WavFile::parseHeader(std::istream& in, std::uint64_t fileBytes)
{
    if (fileBytes > kMaxFileBytes)
        throw MediaError("WAV file is too large");
    if (fileBytes == 0)
        throw MediaError("empty file");
    std::array<unsigned char, 12> riff{};
    if (fileBytes < riff.size() || !readExactly(in, riff.data(), riff.size())
        || std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF"
        || std::string_view(reinterpret_cast<char*>(riff.data()) + 8, 4) != "WAVE")
        throw MediaError("not a RIFF WAVE file");

    std::optional<Format> format;
    std::optional<WavInfo> data;
    std::uint64_t offset = riff.size();
    while (!(format && data)) {
        std::array<unsigned char, 8> header{};
        // Running out of chunks is no error in itself; the checks after the loop name the chunk
        // that is absent.
        if (offset + header.size() > fileBytes || !readExactly(in, header.data(), header.size()))
            break;
        const std::string_view id(reinterpret_cast<char*>(header.data()), 4);
        const std::uint64_t size = le32(header.data() + 4);
        offset += header.size();
        // The header check above keeps `offset` within `fileBytes`, so the subtraction cannot
        // wrap, and a stated length is checked before it is used to allocate.
        if (size > fileBytes - offset)
            throw MediaError("WAV chunk runs past the end of the file");
        if (id == "fmt ") {
            std::string body(size, '\0');
            if (!readExactly(in, reinterpret_cast<unsigned char*>(body.data()), body.size()))
                throw MediaError("WAV format chunk cannot be read");
            format = checkFormat(reinterpret_cast<const unsigned char*>(body.data()), std::uint32_t(size));
        } else if (id == "data") {
            // Only the place and length are noted, as the format that gives the bytes a meaning
            // may come later.
            data = WavInfo{};
            data->dataOffset = offset;
            data->dataBytes = size;
        }
        // A chunk of 5 bytes moves the offset by 6. If the last pad byte is absent, the offset
        // ends one past the file and the check at the top of the loop stops the walk.
        offset += size + (size & 1);  // chunks are padded to even lengths
        in.seekg(std::streamoff(offset));
    }
    if (!format)
        throw MediaError("WAV file has no format chunk");
    if (!data)
        throw MediaError("WAV file has no data chunk");
    WavInfo info = *data;
    info.sampleRate = format->sampleRate;
    info.channels = format->channels;
    info.bitsPerSample = format->bitsPerSample;
    info.floatSamples = format->floatSamples;
    // Drops an incomplete last frame: 10 bytes of 4-byte frames become 8. The divisor is at least
    // 1 because the format check demands a channel and 8 bits or more.
    info.dataBytes -= info.dataBytes % std::uint64_t(info.channels * info.bitsPerSample / 8);
    return info;
}

// Needs an `info` from `parseHeader`, which has bounded the data length and ensured a sample width
// of at least one byte.
PcmAudio WavFile::readSamples(std::istream& in, const WavInfo& info)
{
    PcmAudio audio{info.sampleRate, info.channels, {}};
    std::string raw(info.dataBytes, '\0');
    // The parser's last seek can fail on a memory stream whose odd-sized data ends without a pad
    // byte; reading needs that state cleared.
    in.clear();
    in.seekg(std::streamoff(info.dataOffset));
    if (!readExactly(in, reinterpret_cast<unsigned char*>(raw.data()), raw.size()))
        throw MediaError("WAV sample data cannot be read");
    const int width = info.bitsPerSample / 8;
    // Counts samples over all channels, which stay interleaved as in the file.
    audio.samples.resize(raw.size() / std::size_t(width));
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    for (std::size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = toSample16(bytes + std::size_t(width) * i, width, info.floatSamples);
    return audio;
}

WavInfo WavFile::readInfo(const std::filesystem::path& path)
{
    std::uint64_t size = 0;
    std::ifstream in = openWav(path, size);
    return parseHeader(in, size);
}

PcmAudio WavFile::read(const std::filesystem::path& path)
{
    std::uint64_t size = 0;
    std::ifstream in = openWav(path, size);
    return readSamples(in, parseHeader(in, size));
}

PcmAudio WavFile::parse(std::string_view bytes)
{
    std::istringstream in{std::string(bytes)};
    return readSamples(in, parseHeader(in, bytes.size()));
}

std::string WavFile::encode(const PcmAudio& audio)
{
    if (audio.channels < 1 || audio.channels > kMaxChannels || audio.sampleRate < 1 || audio.sampleRate > kMaxSampleRate)
        throw MediaError("cannot write a WAV file of this format");
    const std::uint64_t dataBytes = std::uint64_t(audio.frameCount()) * std::uint64_t(audio.channels) * 2;
    // The size limit also keeps both length fields below within their 32 bits.
    if (dataBytes + 44 > kMaxFileBytes)
        throw MediaError("audio is too long for a WAV file");
    const auto blockAlign = std::uint16_t(audio.channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF length leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    put32(out, std::uint32_t(36 + dataBytes));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kFormatPcm);
    put16(out, std::uint16_t(audio.channels));
    put32(out, std::uint32_t(audio.sampleRate));
    // For 8000 Hz mono the block is 2 bytes and the byte rate 16000, the relation `checkFormat`
    // demands when reading.
    put32(out, std::uint32_t(audio.sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    out += "data";
    put32(out, std::uint32_t(dataBytes));
    // Two bytes a sample keep the chunk even, so no pad byte is needed. Negative samples go out as
    // two's complement: -2 becomes FE FF.
    for (std::size_t i = 0; i < dataBytes / 2; ++i)
        put16(out, std::uint16_t(audio.samples[i]));
    return out;
}

void WavFile::write(const std::filesystem::path& path, const PcmAudio& audio)
{
    // Encoding comes first, so audio it refuses throws before the file at `path` is touched.
    if (!fnd::AtomicFile::write(path, encode(audio)))
        throw MediaError("cannot write WAV file " + path.string());
}

} // namespace media
