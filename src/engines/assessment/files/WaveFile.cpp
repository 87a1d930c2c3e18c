/*
 * Reads and writes wave files of a single sample format. Reading walks the chunks strictly in
 * order through a reader that tracks its position, and it gives up at the first mismatch or short
 * read. Writing builds the whole file image in memory, header first and then each pool's samples,
 * and hands it over in one write.
 */
#include "engines/assessment/files/WaveFile.h"
#include "engines/assessment/files/LittleEndian.h"
#include "engines/EngineConsole.h"
#include "engines/assessment/memory/CFile.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace assess {
namespace {

// Little-endian reads from a file whose size is known, refusing to run past its end.
class BoundedReader {
public:
    // Position counting starts at 0, so the file must be freshly opened and moved only through
    // this reader.
    explicit BoundedReader(CFile& in) : in_(in), size_(static_cast<uint64_t>(in.size())) {}

    // Cannot wrap, because bytes() and skip() advance pos_ only after checking that the step fits.
    uint64_t remaining() const { return size_ - pos_; }

    // The position moves even if the read then fails, so a caller must stop at the first false.
    bool bytes(void* out, uint64_t n) {
        if (n > remaining()) return false;
        pos_ += n;
        return in_.read(out, n);
    }

    // Consumes the four bytes even when they differ, so a tag cannot be tried twice.
    bool tag(const char* expected) {
        std::array<char, 4> t{};
        return bytes(t.data(), 4) && std::memcmp(t.data(), expected, 4) == 0;
    }

    bool u32(uint32_t& v) {
        std::array<uint8_t, 4> b{};
        if (!bytes(b.data(), 4)) return false;
        // The top byte is widened to unsigned first; shifting a value of 128 or more by 24 as an
        // int would reach the sign bit.
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }

    bool u16(uint16_t& v) {
        std::array<uint8_t, 2> b{};
        if (!bytes(b.data(), 2)) return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }

    bool skip(uint64_t n) {
        if (n > remaining()) return false;
        pos_ += n;
        return in_.seek(static_cast<int64_t>(n), SEEK_CUR);
    }

private:
    CFile& in_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

bool readFormat(BoundedReader& r) {
    uint32_t chunkSize = 0, rate = 0, byteRate = 0;
    uint16_t tag = 0, channels = 0, align = 0, bits = 0;
    if (!r.u32(chunkSize) || (chunkSize != 16 && chunkSize != 18)) return false;
    if (!r.u16(tag) || !r.u16(channels) || !r.u32(rate) || !r.u32(byteRate) || !r.u16(align) ||
        !r.u16(bits))
        return false;
    // An 18-byte format chunk ends with a two-byte extension size, which must be passed to land on
    // the next chunk tag.
    if (chunkSize == 18 && !r.skip(2)) return false;
    const WaveFormat want = WaveFile::defaultFormat();
    // The byte rate and block alignment are read only to advance; their values do not affect
    // acceptance.
    return tag == static_cast<uint16_t>(want.formatTag) && channels == 1 &&
           rate == static_cast<uint32_t>(want.sampleRate) && bits == 16;
}

// Moves past the optional "fact" and "FLLR" chunks; true when the next chunk is "data".
bool findData(BoundedReader& r) {
    std::array<char, 4> t{};
    if (!r.bytes(t.data(), 4)) return false;
    // Each optional chunk ends by loading the next tag into `t`, so the later tests see the
    // following chunk. "fact" is accepted only before "FLLR", and each at most once.
    if (std::memcmp(t.data(), "fact", 4) == 0) {
        uint32_t a = 0, b = 0;
        if (!r.u32(a) || !r.u32(b) || !r.bytes(t.data(), 4)) return false;
    }
    if (std::memcmp(t.data(), "FLLR", 4) == 0) {
        uint32_t len = 0;
        if (!r.u32(len) || !r.skip(len) || !r.bytes(t.data(), 4)) return false;
    }
    return std::memcmp(t.data(), "data", 4) == 0;
}

}  // namespace

std::optional<SamplePool> WaveFile::ReadWaveFile(const std::string& path) {
    CFile in(path, "rb");
    if (!in) return std::nullopt;
    BoundedReader r(in);
    uint32_t riffSize = 0, dataSize = 0;
    if (!r.tag("RIFF") || !r.u32(riffSize) || !r.tag("WAVE") || !r.tag("fmt ")) return std::nullopt;
    if (!readFormat(r) || !findData(r) || !r.u32(dataSize)) return std::nullopt;
    // An odd last byte is dropped: a data size of 5 gives 2 samples.
    const uint32_t count = dataSize / 2;
    // Both limits are checked before the buffers are allocated, so a false size in the header
    // costs no memory.
    if (dataSize > r.remaining() || count > static_cast<uint32_t>(kMaxSamples)) return std::nullopt;
    std::vector<uint8_t> raw(static_cast<size_t>(count) * 2);
    if (!r.bytes(raw.data(), raw.size())) return std::nullopt;
    SamplePool pool;
    pool.samples.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        pool.samples[i] = static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    return pool;
}

bool WaveFile::SaveWaveFile(const std::string& path, std::span<const SamplePool* const> pools) {
    std::FILE* f = nullptr;
    // The attempts follow one another without a pause, and the loop ends at the first success.
    for (int attempt = 0; attempt < 11 && !f; ++attempt) f = std::fopen(path.c_str(), "wb");
    if (!f) {
        engines::console("write file failed\n");
        return false;
    }
    uint32_t total = 0;
    for (const SamplePool* p : pools) total += static_cast<uint32_t>(p->samples.size());
    const WaveFormat fmt = defaultFormat();
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36. With 8000 samples it is 16036 and the data size 16000.
    putU32(out, 36 + 2 * total);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, static_cast<uint16_t>(fmt.formatTag));
    putU16(out, static_cast<uint16_t>(fmt.channels));
    putU32(out, static_cast<uint32_t>(fmt.sampleRate));
    putU32(out, static_cast<uint32_t>(fmt.byteRate));
    putU16(out, static_cast<uint16_t>(fmt.blockAlign));
    putU16(out, static_cast<uint16_t>(fmt.bitsPerSample));
    out += "data";
    putU32(out, 2 * total);
    // Samples start right after the 44 header bytes, and `at` then runs on across all the pools.
    size_t at = out.size();
    out.resize(at + 2 * static_cast<size_t>(total) + 2, '\0');  // two trailing bytes that no size counts
    for (const SamplePool* p : pools) {
        for (int16_t s : p->samples) {
            const auto u = static_cast<uint16_t>(s);
            out[at++] = static_cast<char>(u & 0xFF);
            out[at++] = static_cast<char>(u >> 8);
        }
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose() comes first so that the file is closed even after a short write; it can also report
    // a failure to flush buffered bytes.
    return std::fclose(f) == 0 && ok;
}

bool WaveFile::SaveWaveFile(const std::string& path, const SamplePool& pool) {
    const SamplePool* one[] = {&pool};
    return SaveWaveFile(path, one);
}

}  // namespace assess
