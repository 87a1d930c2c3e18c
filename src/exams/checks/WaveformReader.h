#pragma once

#include "platform/foundation/OperationQueue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// The loudness outline of a recording: the WAV file's first channel cut into (at most) 1024 equal slices of
// samples, each slice's root-mean-square level from 0 (silence) to 1 (full scale). A file that cannot be read
// or holds no samples has no points.
class WaveformReader {
public:
    static constexpr std::size_t kPoints = 1024;
    using Points = std::vector<double>;

    static Points points(const std::filesystem::path& wavFile);

    // Computes the points on the reader's own serial queue and hands them to `done` on the main run loop. The
    // answer is dropped when the reader is gone by then.
    void request(std::filesystem::path wavFile, std::function<void(Points)> done);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    fnd::OperationQueue queue_{"waveform", 1};
};
