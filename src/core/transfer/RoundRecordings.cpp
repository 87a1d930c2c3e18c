/*
 * Keeps a second copy of a round's MP3 files so that its zip can be rebuilt. The zip and the
 * folder both get their names from the round's date, so the methods share no state but the
 * temporary folder itself. keep() fills the round's folder, repack() and lost() read it, discard()
 * deletes it, and removeUnclaimed() sweeps out what no claimed round owns.
 */
#include "core/transfer/RoundRecordings.h"

#include "core/StoragePaths.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "RoundRecordings";

// Lists the MP3 files directly inside `folder`, in path order because the set sorts them. A
// missing folder only sets the error code and gives an empty set.
std::set<fs::path> keptFiles(const fs::path& folder)
{
    std::set<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".mp3")
            files.insert(entry.path());
    return files;
}

// The date's six fields with zero padding after `prefix`, in the temporary folder.
std::string stampedTempPath(const fnd::Date& resultDate, const char* prefix, const char* suffix)
{
    const fnd::DateComponents parts = fnd::Calendar::components(resultDate);
    char stamp[32];
    // Padding makes the stamp 14 digits long: 5 March 2024, 09:07:02 becomes 20240305090702.
    // removeUnclaimed() recognises names by that length.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", parts.year, parts.month, parts.day, parts.hour,
                  parts.minute, parts.second);
    return *EVGetPathWithType(EVPathTypeTemp) + "/" + prefix + stamp + suffix;
}

}  // namespace

std::string RoundRecordings::folder(const fnd::Date& resultDate) { return stampedTempPath(resultDate, "round-", ""); }

std::string RoundRecordings::zipPath(const fnd::Date& resultDate) { return stampedTempPath(resultDate, "", ".zip"); }

void RoundRecordings::keep(const fnd::Date& resultDate, const std::map<std::string, std::string>& entries)
{
    const fs::path target = folder(resultDate);
    fnd::StorageFolders::ensureFolder(target);
    for (const auto& [name, path] : entries) {
        std::error_code ec;
        // A missing file leaves the error code clear and is passed over silently; only a failed
        // check or copy is logged. filename() drops folders in the entry name, so "a/b.mp3" is
        // kept as "b.mp3", where keptFiles() finds it.
        if (fs::exists(path, ec))
            fs::copy_file(path, target / fs::path(name).filename(), fs::copy_options::overwrite_existing, ec);
        if (ec)
            fnd::Log::warning(kLogTag, "cannot keep the recording " + name);
    }
}

bool RoundRecordings::repack(const fnd::Date& resultDate)
{
    const std::string target = zipPath(resultDate);
    std::error_code ec;
    if (fs::exists(target, ec))
        return true;
    const std::set<fs::path> files = keptFiles(folder(resultDate));
    if (files.empty())
        return false;
    ZipArchive zip;
    if (!zip.createZipFile2(target))
        return false;
    for (const fs::path& file : files)
        zip.addFileToZip(file.string(), file.filename().string());
    if (!zip.closeZipFile2()) {
        // A zip that failed to close must go, since repack() and lost() judge by existence alone
        // and would take it for a good one.
        fs::remove(target, ec);
        return false;
    }
    fnd::Log::info(kLogTag, "the recordings zip was packed again from " + std::to_string(files.size()) + " recordings");
    return true;
}

bool RoundRecordings::lost(const fnd::Date& resultDate)
{
    std::error_code ec;
    return !fs::exists(zipPath(resultDate), ec) && keptFiles(folder(resultDate)).empty();
}

void RoundRecordings::discard(const fnd::Date& resultDate)
{
    std::error_code ec;
    fs::remove_all(folder(resultDate), ec);
}

void RoundRecordings::removeUnclaimed(const std::vector<fnd::Date>& claimed)
{
    std::set<fs::path> kept;
    for (const fnd::Date& date : claimed) {
        // Paths compare by their parts, so "tmp/./x" and "tmp/x" would differ unless both sides of
        // the lookup are normalised.
        kept.insert(fs::path(zipPath(date)).lexically_normal());
        kept.insert(fs::path(folder(date)).lexically_normal());
    }
    const auto isStamp = [](const std::string& text) {
        return text.size() == 14 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*EVGetPathWithType(EVPathTypeTemp), ec)) {
        const fs::path path = entry.path().lexically_normal();
        const std::string name = path.filename().string();
        const bool zip = path.extension() == ".zip" && isStamp(path.stem().string());
        // The prefix test comes first: substr(6) would throw on a name shorter than six
        // characters.
        const bool roundFolder = name.rfind("round-", 0) == 0 && isStamp(name.substr(6));
        if ((!zip && !roundFolder) || kept.count(path)) continue;
        std::error_code ignored;
        fs::remove_all(path, ignored);
        fnd::Log::info(kLogTag, "removed the unclaimed " + name);
    }
}
