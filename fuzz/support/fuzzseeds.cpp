// fuzzseeds KIND FOLDER: writes the seed inputs of the fuzzers whose inputs the project's code
// writes itself, through that code: "archive" (keyed archives of the core's records and a user
// defaults file), "zip" (zips written by ZipArchive, plain and with a password) and "picture"
// (PNG, JPEG and BMP pictures, and the smallest GIF).
#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/CoreArchiveClasses.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/Student.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes bytes.size() bytes in binary mode, so the zero bytes inside archives and the GIF are
// kept. The folder must already exist.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes two keyed archives, one of a mixed dictionary and one of a single record, and a
// preferences file that carries archives as values.
void archiveSeeds(const fs::path& out)
{
    CoreArchiveClasses::registerAll();
    auto book = std::make_shared<Book>();
    book->lessons = {std::make_shared<Lesson>(), std::make_shared<Lesson>()};
    // Mixes object lists, a single object, a date and an array of plain values including raw bytes
    // and a null, so that one seed holds many kinds of value for the fuzzer to mutate.
    const fnd::ArchiveDictionary store = {
        {"books", fnd::ArchiveValue::fromObjects(std::vector<std::shared_ptr<Book>>{book})},
        {"student", std::make_shared<Student>()},
        {"results", fnd::ArchiveValue::fromObjects(std::vector<std::shared_ptr<Result>>{std::make_shared<Result>()})},
        {"saved", fnd::Date{1.7e9}},
        {"flags", fnd::ArchiveArray{true, 3, 2.5, "text", fnd::ArchiveData{"\x01\x02"}, nullptr}},
    };
    writeFile(out / "store.arch", fnd::KeyedArchive::archivedData(store));
    writeFile(out / "appinfo.arch", fnd::KeyedArchive::archivedData(std::make_shared<AppInfo>()));
    fnd::UserDefaults defaults(out / "Preferences.json");
    defaults.setValue("postBookName", "Book one");
    // The archive bytes become a value inside the preferences file, so this seed nests one format
    // in the other.
    defaults.setData("AppInfo", fnd::KeyedArchive::archivedData(std::make_shared<AppInfo>()));
    defaults.setData("AppSetting", fnd::KeyedArchive::archivedData(std::make_shared<AppSetting>()));
}

// Builds both zips from the same two source files, which live in a work folder under out only
// while the zips are being made.
void zipSeeds(const fs::path& out)
{
    const fs::path work = out / "work";
    fs::create_directories(work);
    writeFile(work / "1.wav.log2", std::string(300, 'a') + "analysis");
    writeFile(work / "lesson.txt", "Hello, Amy!\n");
    for (const char* password : {"", "secret"}) {
        ZipArchive zip;
        // The first character of password decides both the file name and the overload below: with
        // a password the two-argument createZipFile2 makes locked.zip, without one the
        // one-argument call makes plain.zip.
        const fs::path file = out / (std::string(*password ? "locked" : "plain") + ".zip");
        if (*password ? !zip.createZipFile2(file.string(), password) : !zip.createZipFile2(file.string()))
            throw std::runtime_error("cannot write " + file.string());
        zip.addFileToZip((work / "1.wav.log2").string(), "1.wav.log2");
        // Stored under a folder that the source file does not have, so the zip also contains a
        // nested entry name.
        zip.addFileToZip((work / "lesson.txt").string(), "texts/lesson.txt");
        zip.closeZipFile2();
    }
    // Leaves just the zips in out, as the loose source files are not seeds for a zip reader.
    fs::remove_all(work);
}

// Encodes one small pixel buffer in three formats through stb, and writes the GIF from literal
// bytes.
void pictureSeeds(const fs::path& out)
{
    const int width = 6, height = 4;
    std::vector<unsigned char> pixels(width * height * 3);
    // The cast keeps the low eight bits: index 6 gives 222, index 7 gives 259 and so 3. As 37 is
    // odd, the 72 bytes (6 by 4 pixels, 3 channels) all differ.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    // The last argument is the row stride in bytes, 18 here, with no padding between rows.
    stbi_write_png((out / "cover.png").c_str(), width, height, 3, pixels.data(), width * 3);
    stbi_write_jpg((out / "cover.jpg").c_str(), width, height, 3, pixels.data(), 80);
    stbi_write_bmp((out / "cover.bmp").c_str(), width, height, 3, pixels.data());
    // One transparent pixel: header, global colour table, graphic control, image, end.
    writeFile(out / "pixel.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                             "\x21\xf9\x04\x01\x00\x00\x00\x00"
                                             "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                             43));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, std::function<void(const fs::path&)>> kinds = {
        {"archive", archiveSeeds}, {"zip", zipSeeds}, {"picture", pictureSeeds}};
    // argc is tested first, so argv[1] exists when it is looked up; a known kind also means that
    // at() below finds its entry.
    if (argc != 3 || !kinds.count(argv[1])) {
        std::cerr << "usage: fuzzseeds archive|zip|picture FOLDER\n";
        return 64;
    }
    // Made before the seed function runs, because neither ofstream nor the stb writers create
    // missing folders.
    fs::create_directories(argv[2]);
    kinds.at(argv[1])(argv[2]);
    return 0;
}
