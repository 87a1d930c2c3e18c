// libFuzzer target: compiled grammar folders as the recogniser loads them, in one recognition
// through sound_detect. The input packs the folder's files under "grammar/", the recording as
// "recording.wav" and, when given, the compensation file as "recosession.jac" (see FileSet.h).
#include "FileSet.h"
#include "ScratchFolder.h"

#include "engines/recogniser/asr/session/SoundDetect.h"

#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    folder.clear();
    for (const auto& [name, content] : fuzz::FileSet::unpack(data, size))
        folder.write(name, content);
    std::optional<std::string> text;
    std::int16_t confidence = 0;
    asr::sound_detect((folder.path() / "grammar").string(), 80000, (folder.path() / "recording.wav").string(),
                      (folder.path() / "recosession.jac").string(), "hlrtree.bin_nouse", text, confidence);
    return 0;
}
