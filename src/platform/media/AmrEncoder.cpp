/*
 * Turns PCM audio into the bytes of an AMR file: it converts to 8000 Hz mono, then appends each
 * encoded frame to the header. One encoder state serves a whole encode() call and is closed on
 * every exit, exceptions included. encodeFile() wraps this between reading a WAV file and writing
 * the result.
 */
#include "platform/media/AmrEncoder.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"

#include <opencore-amrnb/interf_enc.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace media {

namespace {

struct EncoderCloser {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};

} // namespace

AmrEncoder::AmrEncoder(int mode) : mode_(mode)
{
    if (mode < MR475 || mode > MR122)
        throw std::invalid_argument("AMR-NB mode out of range");
}

std::string AmrEncoder::encode(const PcmAudio& audio) const
{
    const PcmAudio speech = audio.mixedToMono().resampled(kSampleRate);
    // Integer division drops the remainder: 1000 samples give 6 frames, and the last 40 samples
    // are left out.
    const std::size_t frames = speech.samples.size() / kFrameSamples;
    if (frames == 0)
        throw MediaError("audio holds no whole AMR frame");
    std::unique_ptr<void, EncoderCloser> state(Encoder_Interface_init(0));
    if (!state)
        throw MediaError("AMR encoder cannot start");
    std::string out = kHeader;
    std::array<unsigned char, 64> frame{};
    for (std::size_t f = 0; f < frames; ++f) {
        // Frames must go in order, since the encoder state carries over from one to the next. The
        // returned size is the number of bytes to append.
        const int size = Encoder_Interface_Encode(state.get(), Mode(mode_), speech.samples.data() + f * kFrameSamples,
                                                  frame.data(), 0);
        if (size <= 0)
            throw MediaError("AMR encoding failed");
        out.append(reinterpret_cast<const char*>(frame.data()), std::size_t(size));
    }
    return out;
}

void AmrEncoder::encodeFile(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath) const
{
    if (!fnd::AtomicFile::write(amrPath, encode(WavFile::read(wavPath))))
        throw MediaError("cannot write AMR file " + amrPath.string());
}

} // namespace media
