// libFuzzer target: every input is written as a lesson package and read with
// all reader functions of both layouts. Built by tests/core/CMakeLists.txt
// when clang is present (target fuzz_package_reader).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/package/CoursewareReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/parlora-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string package = folder + "/package";
    std::FILE* out = std::fopen(package.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    CoursewareInfo info{};
    CoursewareSentenceInfo sentence{};
    int written = 0;
    const std::string mp3 = folder + "/s.mp3", wav = folder + "/s.wav", model = folder + "/s.model";
    Courseware_info_Get_V002(package.c_str(), &info);
    Courseware_info_Get_V002_lock(package.c_str(), &info);
    for (int n = 0; n <= 3; ++n) {
        Courseware_sentence_info_Get_V002(package.c_str(), n, &sentence);
        Courseware_sentence_info_Get_V002_lock(package.c_str(), n, &sentence);
        Courseware_sentence_Get_V002(package.c_str(), n, &written, mp3.c_str(), wav.c_str(), model.c_str());
        Courseware_sentence_Get_V002_lock(package.c_str(), n, &written, mp3.c_str(), wav.c_str(), model.c_str());
    }
    return 0;
}
