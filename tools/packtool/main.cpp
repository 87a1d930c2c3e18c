// packtool CLIP_DIR OUT.pac
//
// Writes a prompt pack from a folder of clips named by their clip number: "1.wav" .. "30.wav"
// (clip c of variant v is number 10v + c). Every clip must be PCM 16-bit mono 8000 Hz; missing
// numbers are written as absent clips.
#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/WaveFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packtool CLIP_DIR OUT.pac\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<assess::SamplePool> clips(assess::PromptPack::kClipCount);
    int present = 0;
    for (int number = 1; number <= assess::PromptPack::kClipCount; ++number) {
        const auto path = folder / (std::to_string(number) + ".wav");
        if (!std::filesystem::exists(path)) continue;
        auto clip = assess::WaveFile::ReadWaveFile(path.string());
        if (!clip) {
            std::fprintf(stderr, "packtool: %s is not a PCM 16-bit mono 8000 Hz wave file\n", path.c_str());
            return 1;
        }
        clips[number - 1] = std::move(*clip);
        ++present;
    }
    if (present == 0) {
        std::fprintf(stderr, "packtool: no clips 1.wav .. %d.wav in %s\n", assess::PromptPack::kClipCount, argv[1]);
        return 1;
    }
    if (!assess::PromptPack::write(argv[2], clips)) {
        std::fprintf(stderr, "packtool: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("packtool: wrote %d clips to %s\n", present, argv[2]);
    return 0;
}
