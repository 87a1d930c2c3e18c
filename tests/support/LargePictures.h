#pragma once

#include <filesystem>

namespace testsupport {

// Pictures of any size written row by row, so a test makes a photo larger than it could hold whole: a grey
// gradient left to right, as a JPEG or a PNG; and a PNG cut after its first rows (its header states the size,
// the pixels never end).
void writeLargeJpeg(const std::filesystem::path& jpeg, int width, int height);
void writeLargePng(const std::filesystem::path& png, int width, int height);
void writeCutPng(const std::filesystem::path& png, int width, int height);

} // namespace testsupport
