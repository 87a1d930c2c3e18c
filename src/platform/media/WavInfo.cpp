/*
 * Derives frame count and playing time from the header fields, giving 0 when the block size or
 * rate is not positive.
 */
#include "platform/media/WavInfo.h"

namespace media {

std::size_t WavInfo::frameCount() const
{
    const int blockAlign = channels * bitsPerSample / 8;
    return blockAlign > 0 ? std::size_t(dataBytes / std::uint64_t(blockAlign)) : 0;
}

double WavInfo::duration() const
{
    return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0;
}

} // namespace media
