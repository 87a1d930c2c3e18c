#pragma once

// The screen-test environment of the listening materials: a signed-in pupil of the fake school server, the
// transfers attached, WiFi, a file server for the MP3s, a fresh player registry, and helpers that serve an exam
// book's material list, put MP3 files in the pupil's listening folder and read rows.

#include "support/FileBytes.h"
#include "core/AppInfo.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/request/RequestManager.h"
#include "core/transfer/EVImageCache.h"
#include "listening/AVAudioTool.h"
#include "listening/LessonCell.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "schoolserver/FileServer.h"
#include "support/ScreenTest.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace listeningtest {

namespace fs = std::filesystem;
using testsupport::patternBytes;
using testsupport::readFile;
using testsupport::writeFile;

class ListeningScreenTest : public testsupport::ScreenTest {
protected:
    static constexpr std::int64_t kBookId = 12;

    ListeningScreenTest()
    {
        net::Reachability::setStatus(net::Reachability::Status::WiFi);
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server().baseUrl();
        info.domainId = "parlora";
        info.userName = "pupil";
        info.passWord = "secret";
        info.userId = 42;
        CoreServices::start();
        files.start();
        AVAudioTool::sharedAudio().reset();
    }
    ~ListeningScreenTest() override
    {
        CoreServices::stop();
        server().releaseStalls();
        files.stop();
        AVAudioTool::sharedAudio().reset();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        EVImageCache::purgeSharedImageCache();
        net::Reachability::setStatus(net::Reachability::Status::WiFi);
    }

    static std::shared_ptr<Book> makeBook(std::int64_t id = kBookId, const std::string& name = "三年级泛听")
    {
        auto book = std::make_shared<Book>();
        book->bookID = id;
        book->bookIndexID = id;
        book->bookName = name;
        return book;
    }
    static std::shared_ptr<Lesson> material(std::int64_t book, std::int64_t id, const std::string& name)
    {
        auto lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = book;
        lesson->lessonId = id;
        lesson->lessonName = name;
        return lesson;
    }
    static std::string mp3Of(std::int64_t book, std::int64_t id)
    {
        return AVAudioTool::fileOfKey(std::to_string(book) + "_" + std::to_string(id));
    }
    // A downloaded material of `seconds` at the end of the pupil's list, its MP3 in the listening folder.
    std::shared_ptr<Lesson> addMaterial(std::int64_t book, std::int64_t id, const std::string& name, double seconds)
    {
        auto lesson = material(book, id, name);
        lesson->status = Lesson::kStatusReady;
        writeFile(mp3Of(book, id), "mp3");
        media().setDuration(mp3Of(book, id), seconds);
        DataSource::sharedDataSource()->ExamLessonsArray.push_back(lesson);
        return lesson;
    }

    // The type-2 reply of book `book`: materials with ids from `firstId`, each MP3 at "/mp3/<id>.mp3" of the
    // school server (or of `base`, the file server's for instance).
    void serveList(int count, std::int64_t firstId = 1, std::int64_t book = kBookId, std::string base = {})
    {
        if (base.empty()) base = server().baseUrl();
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            const std::int64_t id = firstId + i;
            list.push_back({{"examId", id},
                            {"examName", "Material " + std::to_string(id)},
                            {"mp3Url", base + "/mp3/" + std::to_string(id) + ".mp3"}});
        }
        server().setReply("getExamList",
                          {200, nlohmann::json{{"status", 0}, {"bookId", book}, {"examList", list}}.dump()});
    }
    // Serves the MP3 of material `id` from the school server; a stalled one keeps its download running.
    void serveMp3(std::int64_t id, std::string bytes, bool stall = false)
    {
        schoolserver::SchoolServer::Reply reply;
        reply.file = std::make_shared<const std::string>(std::move(bytes));
        reply.stall = stall;
        server().setFile("/mp3/" + std::to_string(id) + ".mp3", reply);
    }
    std::size_t mp3Requests()
    {
        std::size_t count = 0;
        for (const auto& request : server().requests())
            if (request.path.rfind("/mp3/", 0) == 0) ++count;
        return count;
    }

    static LessonCell* rowOf(ui::TableView& table, int row) { return dynamic_cast<LessonCell*>(table.cellForRow({0, row})); }
    static std::string buttonTitle(ui::TableView& table, int row)
    {
        LessonCell* cell = rowOf(table, row);
        return cell ? cell->statusButton().currentTitle() : "<no row>";
    }

    // Runs the main loop until `done` holds or `seconds` of real time pass.

    schoolserver::FileServer files;
};

} // namespace listeningtest
