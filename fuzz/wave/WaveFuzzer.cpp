// libFuzzer target: wave files through the three readers that take recordings and downloaded
// sounds: the assessment engine's, the recogniser's and the media layer's (from a file, from
// memory and as the sound-file probe). The media layer's file and memory readers must agree.
#include "ScratchFolder.h"

#include "engines/assessment/files/WaveFile.h"
#include "engines/recogniser/asr/AudioFileReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/SoundFile.h"
#include "platform/media/WavFile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

std::optional<media::PcmAudio> mediaRead(const auto& read)
{
    try {
        return read();
    } catch (const media::MediaError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.write("recording.wav", bytes).string();
    (void)assess::WaveFile::ReadWaveFile(path);
    (void)asr::ReadWaveFile2(path);
    (void)media::SoundFile::probeDuration(path);
    const auto fromFile = mediaRead([&] { return media::WavFile::read(path); });
    const auto fromMemory = mediaRead([&] { return media::WavFile::parse(bytes); });
    if (fromFile.has_value() != fromMemory.has_value() || (fromFile && fromFile->samples != fromMemory->samples))
        std::abort();
    return 0;
}
