/*
 * Reads and writes a pack of numbered clips whose index entries and sample signs are scrambled by
 * clip number. Reading undoes the index terms, checks the range against the file size, loads the
 * samples and flips the signs back. Writing does the reverse in memory and then replaces the
 * target file in one rename.
 */
#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/LittleEndian.h"

#include "engines/assessment/files/WaveFile.h"

#include <array>
#include <filesystem>
#include <random>

namespace assess {
namespace {

// 4 + 8 * 30 = 244 bytes, the lowest offset a clip's samples can have.
constexpr uint32_t kPackHeaderBytes = 4 + 8 * PromptPack::kClipCount;

// Writes `bytes` to a fresh file beside `path` and renames it over `path`, so that readers find
// either the old file or the whole new one, and a failed write leaves the old file as it was.
bool replaceFile(const std::string& path, const std::string& bytes) {
    std::random_device random;
    const std::string temporary = path + ".tmp-" + std::to_string(random()) + std::to_string(random());
    CFile out(temporary, "wb");
    // The file must be closed before the rename, since buffered bytes may only fail to reach the
    // disk at that point.
    const bool complete = out.write(bytes.data(), bytes.size()) && out.close();
    std::error_code renameError, ignored;
    if (complete) std::filesystem::rename(temporary, path, renameError);
    const bool written = complete && !renameError;
    if (!written) std::filesystem::remove(temporary, ignored);
    return written;
}

}  // namespace

uint32_t PromptPack::offsetTerm(int number) { return 2654435u * static_cast<uint32_t>(number); }

uint32_t PromptPack::countTerm(int number) { return 40503u * static_cast<uint32_t>(number); }

// The positions depend on the clip number and sample count, never on sample values, so a second
// pass hits the same ones and restores them. Clip 1 starts at index 2. The top five state bits
// make each step 1 to 32. A sample of -32768 stays as it is, because 32768 wraps back.
void PromptPack::flipSigns(std::vector<int16_t>& samples, int number) {
    uint32_t state = static_cast<uint32_t>(number) * 2654435761u + 12345u;
    for (size_t p = state % 7; p < samples.size();) {
        samples[p] = static_cast<int16_t>(-static_cast<int32_t>(samples[p]));
        state = state * 1664525u + 1013904223u;
        p += 1 + (state >> 27);
    }
}

std::optional<PromptPack> PromptPack::open(const std::string& path) {
    CFile in(path, "rb");
    if (!in) return std::nullopt;
    // The size is taken before `in` is moved into the pack.
    const auto size = static_cast<uint64_t>(in.size());
    return PromptPack(std::move(in), size);
}

std::optional<SamplePool> PromptPack::ReadWavepac(int number) {
    if (number < 1 || number > kClipCount) return std::nullopt;
    std::array<uint8_t, 8> entry{};
    if (!in_.seek(8 * number - 4, SEEK_SET) || !in_.read(entry.data(), 8)) return std::nullopt;
    // The terms were added modulo 2^32, so this subtraction must wrap in 32 bits too, before the
    // result is widened.
    const uint64_t offset = getU32(entry.data()) - offsetTerm(number);
    const uint32_t count = getU32(entry.data() + 4) - countTerm(number);
    // These checks come before the allocation, so a damaged entry cannot request a huge buffer.
    // The sum is 64-bit and cannot wrap past the size test.
    if (count == 0 || count > static_cast<uint32_t>(WaveFile::kMaxSamples) ||
        offset < kPackHeaderBytes || offset + 2ull * count > size_)
        return std::nullopt;
    std::vector<uint8_t> raw(2ull * count);
    if (!in_.seek(static_cast<int64_t>(offset), SEEK_SET) || !in_.read(raw.data(), raw.size())) return std::nullopt;
    SamplePool pool;
    pool.samples.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        pool.samples[i] = static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    flipSigns(pool.samples, number);
    return pool;
}

bool PromptPack::write(const std::string& path, const std::vector<SamplePool>& clips) {
    if (clips.size() > static_cast<size_t>(kClipCount)) return false;
    std::string head = "PPK1";
    std::string body;
    for (int number = 1; number <= kClipCount; ++number) {
        const bool present = static_cast<size_t>(number) <= clips.size();
        // A copy, because flipSigns() works in place and the caller's clips must stay unchanged.
        std::vector<int16_t> samples = present ? clips[number - 1].samples : std::vector<int16_t>{};
        // The header length is fixed, so offsets are known while the body grows: with 100 samples
        // in clip 1, clip 1 is at 244 and clip 2 at 444. An absent clip still gets an entry, with
        // count 0.
        const auto offset = static_cast<uint32_t>(kPackHeaderBytes + body.size());
        putU32(head, offset + offsetTerm(number));
        putU32(head, static_cast<uint32_t>(samples.size()) + countTerm(number));
        flipSigns(samples, number);
        for (int16_t s : samples) {
            body.push_back(static_cast<char>(static_cast<uint16_t>(s) & 0xFF));
            body.push_back(static_cast<char>(static_cast<uint16_t>(s) >> 8));
        }
    }
    return replaceFile(path, head + body);
}

}  // namespace assess
