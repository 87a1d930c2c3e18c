/*
 * Compares the speed of fetching one 50 MiB package in three ways: the application's downloader
 * from a plain file server, the same downloader from the local school server, and the curl
 * command. The servers, the package and the best rates live in one shared object, built on first
 * use. Each benchmark times its transfers by hand and raises its own best rate, and after the runs
 * main prints the ratios between them.
 */
#include <benchmark/benchmark.h>

#include "core/Lesson.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileDownloader.h"
#include "platform/foundation/RunLoop.h"
#include "core/request/RequestEnvelope.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/StorageFolders.h"
#include "schoolserver/DataSite.h"
#include "schoolserver/FileServer.h"
#include "schoolserver/SchoolServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kPackageBytes = 50u * 1024u * 1024u;
constexpr const char* kPath = "/package.bin";

// The constructor writes the package to disk for the school server and then moves the same bytes
// into the file server, so both serve identical content. The folder must stay declared before the
// site, whose initialiser reads it.
struct Setting {
    Setting() : folder(std::filesystem::temp_directory_path() / ("parlora-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        fnd::StorageFolders::setHomeRoot(folder);
        std::string bytes(kPackageBytes, '\0');
        // The factor 131 alone would repeat every 256 bytes; the added i / 4093 shifts the pattern
        // by one after each 4093 bytes. The first bytes are 0, 131 and 6 (262 & 0xff).
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xff);
        // The local school server answers request 14 for lesson 896 from its data folder.
        std::filesystem::create_directories(folder / "demo" / "webcall" / "downloadEncryptedById");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the school server starts.
        std::ofstream(folder / "demo" / "webcall" / "downloadEncryptedById" / "896.bin", std::ios::binary) << bytes;
        site.install(school);
        school.setRecording(false);
        school.start();
        schoolserver::FileServer::File file;
        // The move empties the local string, so it has to come after the write to disk.
        file.bytes = std::move(bytes);
        server.setFile(kPath, std::move(file));
        server.start();
    }
    ~Setting()
    {
        // Both servers stop before the folder they use is deleted.
        school.stop();
        server.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    schoolserver::FileServer server;
    schoolserver::DataSite site{folder / "demo", "", nullptr};
    schoolserver::SchoolServer school;
    // Zero means that no transfer has succeeded yet; main relies on this to leave out comparisons
    // that have no figures.
    double downloaderRate = 0;  // best MB/s seen
    double schoolRate = 0;
    double curlRate = 0;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

double megabytesPerSecond(double seconds)
{
    // The unit is 1024 * 1024 bytes: the package in 0.1 s gives 500.
    return static_cast<double>(kPackageBytes) / (1024.0 * 1024.0) / seconds;
}

// Failure sets both flags, because the waiting loop looks only at `ended`; `failed` then tells the
// two outcomes apart.
class Reports : public FileDownloaderDelegate {
public:
    void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>&, const RequestErrorPtr&) override { ended = failed = true; }
    void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>&) override { ended = true; }
    bool ended = false;
    bool failed = false;
};

// Downloads the package from `url` with the application's downloader in every iteration,
// keeping the best rate in `best`.
void downloadPackage(benchmark::State& state, const std::string& url, double& best)
{
    Setting& s = setting();
    auto loop = fnd::RunLoop::main();
    const std::string target = (s.folder / "package.dat").string();
    for (auto _ : state) {
        // Without this, a file left from the previous iteration could satisfy the size check
        // below.
        std::filesystem::remove(target);
        auto reports = std::make_shared<Reports>();
        auto downloader = std::make_shared<FileDownloader>(reports, url, kRequestTypeDownloadEncryptedById);
        downloader->userData = std::make_shared<Lesson>();
        downloader->setSaveFilePath(target);
        // The clock starts after the deletion and the setup, so these do not count towards the
        // rate.
        const auto start = std::chrono::steady_clock::now();
        downloader->start();
        // The wait runs the main loop until a delegate callback sets `ended`, or for 120 s at
        // most.
        loop->runUntil([&] { return reports->ended; }, std::chrono::seconds(120));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (reports->failed || std::filesystem::file_size(target) != kPackageBytes) {
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            state.SkipWithError("the download failed");
            break;
        }
        // The benchmarks are registered with UseManualTime, so the library takes its durations
        // from this call.
        state.SetIterationTime(seconds);
        best = std::max(best, megabytesPerSecond(seconds));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
    state.counters["MB/s best"] = best;
}

void BM_FileDownloaderPackage(benchmark::State& state)
{
    Setting& s = setting();
    downloadPackage(state, s.server.baseUrl() + kPath, s.downloaderRate);
}
BENCHMARK(BM_FileDownloaderPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Request 14 as the application sends it, answered by the local school server's data site.
void BM_SchoolServerPackage(benchmark::State& state)
{
    Setting& s = setting();
    // The lesson id 896 must match the name of the file written by the setup. Base64 text can
    // contain '+', '/' and '=', so it is escaped before it goes into the query.
    const std::string envelope = "{'action':'downloadEncryptedById','paras':['896']}";
    downloadPackage(state,
                    s.school.baseUrl() + "/estore/webinterface/webcall.action?msg=" +
                        RequestEnvelope::queryValue(fnd::Base64::encode(envelope)),
                    s.schoolRate);
}
BENCHMARK(BM_SchoolServerPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CurlToolPackage(benchmark::State& state)
{
    Setting& s = setting();
    const std::string target = (s.folder / "curl.dat").string();
    const std::string command = "curl -s -o '" + target + "' '" + s.server.baseUrl() + kPath + "'";
    for (auto _ : state) {
        std::filesystem::remove(target);
        const auto start = std::chrono::steady_clock::now();
        // The measured time includes starting the shell and the curl process, not just the
        // transfer.
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Without its fail option curl exits with 0 even for an HTTP error page, so the size is
        // checked as well.
        if (status != 0 || std::filesystem::file_size(target) != kPackageBytes) {
            state.SkipWithError("curl failed");
            break;
        }
        state.SetIterationTime(seconds);
        s.curlRate = std::max(s.curlRate, megabytesPerSecond(seconds));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
    state.counters["MB/s best"] = s.curlRate;
}
BENCHMARK(BM_CurlToolPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    fnd::RunLoop::main();  // the benchmark thread drives the main loop
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Setting& s = setting();
    // A benchmark left out by a command-line filter keeps the rate 0; the test skips its line and
    // avoids dividing by zero.
    if (s.downloaderRate > 0 && s.curlRate > 0)
        std::cout << "FileDownloader best " << s.downloaderRate << " MB/s, curl best " << s.curlRate
                  << " MB/s, ratio " << s.downloaderRate / s.curlRate << " (goal: at least 0.9)\n";
    if (s.downloaderRate > 0 && s.schoolRate > 0)
        std::cout << "school-server request 14 best " << s.schoolRate << " MB/s, ratio to the file server "
                  << s.schoolRate / s.downloaderRate << " (goal: at least 1 within noise)\n";
    benchmark::Shutdown();
    return 0;
}
