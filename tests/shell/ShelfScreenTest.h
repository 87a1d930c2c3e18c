#pragma once

// The screen-test environment for the shelf and the lesson list: the shared request manager with the
// transfers attached, a guest-less pupil of the fake school server, reachability answered "reachable", and
// helpers that build books, serve lesson lists, archives and packages, and read rows.

#include "support/FileBytes.h"
#include "core/AppInfo.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/StoragePaths.h"
#include "core/transfer/EVImageCache.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "core/ScreenMakers.h"
#include "listening/LessonCell.h"
#include "SharedStateReset.h"
#include "support/ScreenTest.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

namespace fs = std::filesystem;
using testsupport::patternBytes;
using testsupport::readFile;
using testsupport::writeFile;

// Reads the size of a PNG from its header and gives a grey picture of that size, as the host's codec would
// give the decoded pixels; anything else does not decode.
class PngSizeCodec : public ui::ImageCodec {
public:
    std::optional<ui::Bitmap> decode(std::string_view bytes) const override
    {
        if (bytes.size() < 24 || bytes.substr(1, 3) != "PNG") return std::nullopt;
        const auto at = [&](std::size_t i) {
            return static_cast<int>(static_cast<unsigned char>(bytes[i])) << 24 | static_cast<unsigned char>(bytes[i + 1]) << 16 |
                   static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]);
        };
        const int w = at(16), h = at(20);
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return std::nullopt;
        return ui::Bitmap{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0x80)};
    }
};

class ShelfScreenTest : public testsupport::ScreenTest {
protected:
    static constexpr std::int64_t kBookIndex = 77;
    static constexpr std::int64_t kFirstLessonId = 500;

    ShelfScreenTest()
    {
        net::Reachability::setFixedAnswer(true);
        ui::ImageCodec::install(std::make_shared<PngSizeCodec>());
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server().baseUrl();
        info.domainId = "parlora";
        info.userName = "pupil";
        info.passWord = "secret";
        info.userId = 42;
        CoreServices::start();
    }
    ~ShelfScreenTest() override
    {
        SharedStateReset::forget();
        EVImageCache::purgeSharedImageCache();
        net::Reachability::setFixedAnswer(std::nullopt);
        ui::ImageCodec::install(nullptr);
    }

    static std::shared_ptr<Book> makeBook(std::int64_t index, const std::string& name = "Book")
    {
        auto book = std::make_shared<Book>();
        book->bookIndexID = index;
        book->bookID = index;
        book->bookName = name + " " + std::to_string(index);
        book->content = "About " + book->bookName;
        book->imageSrc = "cover" + std::to_string(index) + ".png";
        return book;
    }

    // The lesson-list reply of `count` lessons with ids from kFirstLessonId.
    void serveLessons(int count)
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"lessonId", kFirstLessonId + i}, {"lessonName", "Lesson " + std::to_string(i + 1)}});
        server().setReply("getLessonsByBookIdByOrder", {200, list.dump()});
    }


    // A zip of `entries` analysis files, as the central server serves it.
    static std::string analysisArchive(int entries)
    {
        TempDir folder("parlora-archive");
        ZipArchive zip;
        const fs::path zipPath = folder.path() / "a.zip";
        zip.createZipFile2(zipPath.string());
        for (int i = 0; i < entries; ++i) {
            const fs::path file = folder.path() / ("s" + std::to_string(i));
            writeFile(file, "analysis " + std::to_string(i));
            zip.addFileToZip(file.string(), "s" + std::to_string(i) + ".log");
        }
        zip.closeZipFile2();
        return readFile(zipPath);
    }
    void serveArchive(std::int64_t lessonId, int entries)
    {
        schoolserver::SchoolServer::Reply reply;
        reply.file = std::make_shared<const std::string>(analysisArchive(entries));
        server().setFile("/wavMetaLog/" + std::to_string(lessonId) + ".zip", reply);
    }
    void servePackage(std::string bytes, bool stall = false)
    {
        schoolserver::SchoolServer::Reply reply;
        reply.file = std::make_shared<const std::string>(std::move(bytes));
        reply.stall = stall;
        server().setReply("downloadEncryptedById", reply);
    }

    std::size_t requestsFor(const std::string& actionOrPath) const
    {
        std::size_t count = 0;
        for (const auto& request : const_cast<ShelfScreenTest*>(this)->server().requests())
            if (request.action == actionOrPath || request.path.find(actionOrPath) != std::string::npos) ++count;
        return count;
    }

    static std::string packagePath(const std::shared_ptr<Lesson>& lesson)
    {
        return EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)).value_or("");
    }
    static std::string lessonDir(const std::shared_ptr<Lesson>& lesson)
    {
        return EVGetPathWithType(EVPathTypeLessonDir, std::shared_ptr<const Lesson>(lesson)).value_or("");
    }

    static LessonCell* rowOf(ui::TableView& table, int row)
    {
        return dynamic_cast<LessonCell*>(table.cellForRow({1, row}));
    }
    static std::string buttonTitle(ui::TableView& table, int row)
    {
        LessonCell* cell = rowOf(table, row);
        return cell ? cell->statusButton().currentTitle() : "<no row>";
    }

    // Runs the main loop until `done` holds or `seconds` of real time pass. The loop wakes only for posted
    // work, so conditions that other threads change (the server's record) are polled in short slices.
};

} // namespace shelltest
