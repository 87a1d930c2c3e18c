// libFuzzer target: keyed archives ("UserData.arch", records kept in other stores) and the user
// defaults file, with every record class of the core registered. Whatever is read must archive
// again into a document that reads back.
#include "ScratchFolder.h"

#include "core/CoreArchiveClasses.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Visits every value below `value`, reading each as the stores do.
void readAll(const fnd::ArchiveValue& value)
{
    (void)value.toInt();
    (void)value.toDouble();
    (void)value.toString();
    (void)value.toDate();
    for (const auto& element : value.asArray())
        readAll(element);
    for (const auto& [key, element] : value.asDictionary())
        readAll(element);
}

void readDefaults(std::string_view bytes)
{
    static const fuzz::ScratchFolder folder;
    folder.clear();
    fnd::UserDefaults defaults(folder.write("Preferences.json", bytes));
    (void)defaults.string("postBookName");
    for (const char* key : {"AppInfo", "AppSetting"}) {
        if (auto record = defaults.data(key))
            (void)fnd::KeyedArchive::unarchive(*record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (CoreArchiveClasses::registerAll(), true);
    (void)registered;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto root = fnd::KeyedArchive::unarchive(bytes, &error)) {
        readAll(*root);
        if (!fnd::KeyedArchive::unarchive(fnd::KeyedArchive::archivedData(*root)))
            std::abort();  // what was read must be written back readable
    }
    readDefaults(bytes);
    return 0;
}
