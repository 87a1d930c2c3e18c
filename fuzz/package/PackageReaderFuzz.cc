// libFuzzer target: every input is written as a lesson package and read with all reader
// functions of both layouts. Built with clang beside any compiler by fuzz/package/CMakeLists.txt
// (target fuzz_package_reader). Its temporary folder goes at exit.
#include <cstdint>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "core/package/CoursewareReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchFolder folder;
    folder.clear();
    const std::string package =
        folder.write("package", std::string_view(reinterpret_cast<const char*>(data), size)).string();
    const std::string base = folder.path().string();
    const std::string mp3 = base + "/s.mp3", wav = base + "/s.wav", model = base + "/s.model";

    CoursewareInfo info{};
    CoursewareSentenceInfo sentence{};
    int written = 0;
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
