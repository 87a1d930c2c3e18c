// libFuzzer target: the name a listening material takes from a scanned link. The input is the
// link; the name must be well-formed UTF-8 of at most 30 characters, and must archive.
#include "listening/LinkMaterial.h"

#include "core/Lesson.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/ValidUtf8.h"
#include "platform/ui/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string link(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::shared_ptr<Lesson>> materials = [] {
        std::vector<std::shared_ptr<Lesson>> made;
        for (const char* name : {"Unit 3", "Unit 3_0", "\xEF\xBF\xBD"}) {
            made.push_back(std::make_shared<Lesson>());
            made.back()->lessonName = name;
        }
        return made;
    }();
    const std::string name = LinkMaterial::nameFor(link, materials);
    if (!fnd::ValidUtf8::isValid(name) || ui::utf8::length(name) > LinkMaterial::kNameLength)
        std::abort();
    auto lesson = std::make_shared<Lesson>();
    lesson->lessonName = name;
    lesson->mp3Url = link;
    (void)fnd::KeyedArchive::archivedData(fnd::ArchiveValue(lesson));
    (void)LinkMaterial::fetchAddress(link);
    return 0;
}
