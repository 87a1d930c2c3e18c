// libFuzzer target: zip files (lesson packages, analysis zips, exam papers) extracted through
// ZipArchive, keeping stored names and with numbered names under a password. Whatever the zip
// holds, nothing may be written outside the target folder and no link may be made.
#include "ScratchFolder.h"

#include "core/zip/ZipArchive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

void extract(const fuzz::ScratchFolder& folder, const std::filesystem::path& zip,
             const std::optional<std::string>& fileType, const std::optional<std::string>& password)
{
    const std::filesystem::path target = folder.path() / "out";
    std::filesystem::create_directories(target);
    ZipArchive archive;
    const bool opened = password ? archive.unzipOpenFile(zip.string(), *password) : archive.unzipOpenFile(zip.string());
    if (opened)
        archive.unzipFileTo(target.string(), fileType, true);
    archive.unzipCloseFile();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_symlink())
            std::abort();
        const auto relative = entry.path().lexically_relative(folder.path()).generic_string();
        if (relative != "input.zip" && relative != "out" && !relative.starts_with("out/"))
            std::abort();  // an entry escaped the target folder
    }
    std::filesystem::remove_all(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    folder.clear();
    const auto zip = folder.write("input.zip", std::string_view(reinterpret_cast<const char*>(data), size));
    extract(folder, zip, std::string(ZipArchive::kKeepNamesType), std::nullopt);
    extract(folder, zip, std::nullopt, std::string("secret"));
    return 0;
}
