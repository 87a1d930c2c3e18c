#pragma once

#include "platform/media/CameraDelegate.h"
#include "platform/media/CameraFrame.h"
#include "platform/media/PcmAudio.h"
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

/// Writes 8-bit R, G, B, A pixels (straight alpha, rows of 4 × width bytes) as a PNG.
void writeRgbaPng(const std::filesystem::path& png, int width, int height, const std::uint8_t* rgba);
/// Writes an opaque BGRA frame as a PNG.
void writeFramePng(const std::filesystem::path& png, const CameraFrame& frame);

/// Whether the `qrencode` command is installed.
bool haveQrEncoder();
/// Writes a PNG of a QR code holding `text` (given on standard input, so any text is safe);
/// true when it worked.
bool writeQrPng(const std::filesystem::path& png, const std::string& text);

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
