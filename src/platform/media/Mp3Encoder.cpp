/*
 * Turns PCM audio into a mono MP3 stream in memory and can write it to a file. encode mixes the
 * input down, opens a LAME handle for that one call, feeds it block by block, flushes it and
 * finally patches the tag frame at the front. No encoder state outlives a call; the object keeps
 * only its settings.
 */
#include "platform/media/Mp3Encoder.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace media {

namespace {

constexpr std::size_t kBlockFrames = 8192;

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

// The setters must run before lame_init_params, which checks the combination and prepares the
// encoder. The handle is owned from the start, so both throws after it exists still close it.
Lame openLame(const Mp3Encoder::Settings& settings, int inputRate)
{
    Lame lame(lame_init());
    if (!lame)
        throw MediaError("MP3 encoder cannot start");
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), inputRate);
    lame_set_out_samplerate(lame.get(), settings.sampleRate);
    lame_set_brate(lame.get(), settings.bitRateKbps);
    lame_set_VBR(lame.get(), settings.variableBitRate ? vbr_default : vbr_off);
    if (lame_init_params(lame.get()) < 0)
        throw MediaError("MP3 encoder refuses the settings");
    return lame;
}

// A negative count is a LAME error code. Zero is normal, because LAME holds samples back until it
// has enough for a frame.
void append(std::string& out, const std::vector<unsigned char>& buffer, int written)
{
    if (written < 0)
        throw MediaError("MP3 encoding failed");
    out.append(reinterpret_cast<const char*>(buffer.data()), std::size_t(written));
}

} // namespace

Mp3Encoder::Settings Mp3Encoder::practiceSettings()
{
    return Settings{};
}

Mp3Encoder::Settings Mp3Encoder::testAnswerSettings()
{
    // Only the rate differs from the defaults; variable bit rate and 128 kbit/s come from Settings
    // itself.
    Settings settings;
    settings.sampleRate = 44100;
    return settings;
}

Mp3Encoder::Mp3Encoder(Settings settings) : settings_(settings) {}

std::string Mp3Encoder::encode(const PcmAudio& audio) const
{
    const PcmAudio mono = audio.mixedToMono();
    Lame lame = openLame(settings_, mono.sampleRate);
    // Worst case of LAME's documentation: 1.25 × samples + 7200 bytes.
    std::vector<unsigned char> buffer(kBlockFrames * 5 / 4 + 7200);
    std::string out;
    std::vector<short> block;
    // skipFrames counts frames at the input rate, as they are dropped before LAME resamples. With
    // 20000 frames and a skip of 400, blocks start at 400, 8592 and 16784, the last holding 3216
    // samples. A skip beyond the end is cut to the length, so no block is encoded.
    for (std::size_t start = std::min(settings_.skipFrames, mono.samples.size()); start < mono.samples.size();
         start += kBlockFrames) {
        const std::size_t count = std::min(kBlockFrames, mono.samples.size() - start);
        block.assign(mono.samples.begin() + std::ptrdiff_t(start), mono.samples.begin() + std::ptrdiff_t(start + count));
        append(out, buffer,
               lame_encode_buffer(lame.get(), block.data(), block.data(), int(count), buffer.data(), int(buffer.size())));
    }
    // Without the flush, the samples LAME still holds would be missing from the end.
    append(out, buffer, lame_encode_flush(lame.get(), buffer.data(), int(buffer.size())));
    // The first frame was kept free for the VBR tag (frame count, encoder delay and padding),
    // which players need for the right duration: fill it in now that the stream is known.
    const std::size_t tag = lame_get_lametag_frame(lame.get(), buffer.data(), buffer.size());
    // Zero means there is no tag. The replacement has the same length as what it covers, so the
    // later frames keep their offsets.
    if (tag > 0 && tag <= out.size())
        out.replace(0, tag, reinterpret_cast<const char*>(buffer.data()), tag);
    return out;
}

void Mp3Encoder::encodeFile(const std::filesystem::path& wavPath, const std::filesystem::path& mp3Path) const
{
    // Encoding completes before the write starts, so a failure there leaves an existing MP3
    // untouched.
    if (!fnd::AtomicFile::write(mp3Path, encode(WavFile::read(wavPath))))
        throw MediaError("cannot write MP3 file " + mp3Path.string());
}

} // namespace media
