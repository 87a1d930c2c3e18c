#pragma once

#include "platform/media/CameraDelegate.h"
#include "platform/media/CameraFrame.h"
#include "platform/media/PcmAudio.h"
#include "support/CodePictures.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace media::test {

/// A sine tone of `seconds` at `rate` Hz with the given channel count.
PcmAudio tone(int rate, int channels, double seconds, double hz = 440.0, double amplitude = 0.5);

/// A fresh temporary folder, removed with the object.
class TempFolder : public TempDir {
public:
    TempFolder() : TempDir("parlora-media") {}
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }
};

/// Runs a shell command; true when it exits with 0.
bool run(const std::string& command);

/// Records what a camera tells its delegate.
struct CameraLog : CameraDelegate {
    std::vector<std::shared_ptr<const CameraFrame>> frames;
    std::vector<std::string> codes;
    std::vector<std::string> failures;
    void cameraDidOutputFrame(Camera&, const std::shared_ptr<const CameraFrame>& f) override { frames.push_back(f); }
    void cameraDidReadQrCode(Camera&, const std::string& text) override { codes.push_back(text); }
    void cameraDidFail(Camera&, const std::string& error) override { failures.push_back(error); }
};

} // namespace media::test
