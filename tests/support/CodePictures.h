#pragma once

// Pictures for camera tests: PNG files of frames, QR codes drawn by the `qrencode` command (anywhere on a white
// square), and an EAN-13 bar code drawn here.

#include "platform/media/CameraFrame.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

/// Writes 8-bit R, G, B, A pixels (straight alpha, rows of 4 × width bytes) as a PNG.
void writeRgbaPng(const std::filesystem::path& png, int width, int height, const std::uint8_t* rgba);
/// Writes an opaque BGRA frame as a PNG.
void writeFramePng(const std::filesystem::path& png, const media::CameraFrame& frame);
/// An opaque white frame.
media::CameraFrame whiteFrame(int width, int height);

/// Whether the `qrencode` command is installed.
bool haveQrEncoder();
/// Writes a PNG of a QR code holding `text` (given on standard input, so any text is safe); true when it worked.
bool writeQrPng(const std::filesystem::path& png, const std::string& text);
/// Writes a white square PNG of `side` pixels with the QR code of `text` whose top left corner is at (x, y);
/// true when it worked and the code fits.
bool writeQrPngAt(const std::filesystem::path& png, const std::string& text, int side, int x, int y);
/// Writes a PNG of the EAN-13 bar code of twelve digits (the check digit is added).
void writeEan13Png(const std::filesystem::path& png, const std::string& twelveDigits);

} // namespace testsupport
