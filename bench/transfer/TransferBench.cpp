#include <benchmark/benchmark.h>

#include "core/Lesson.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileDownloader.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "schoolserver/FileServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kPackageBytes = 50u * 1024u * 1024u;
constexpr const char* kPath = "/package.bin";

struct Setting {
    Setting() : folder(std::filesystem::temp_directory_path() / ("parlora-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        fnd::StorageFolders::setHomeRoot(folder);
        std::string bytes(kPackageBytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xff);
        schoolserver::FileServer::File file;
        file.bytes = std::move(bytes);
        server.setFile(kPath, std::move(file));
        server.start();
    }
    ~Setting()
    {
        server.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    schoolserver::FileServer server;
    double downloaderRate = 0;  // best MB/s seen
    double curlRate = 0;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

double megabytesPerSecond(double seconds)
{
    return static_cast<double>(kPackageBytes) / (1024.0 * 1024.0) / seconds;
}

class Reports : public FileDownloaderDelegate {
public:
    void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>&, const RequestErrorPtr&) override { ended = failed = true; }
    void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>&) override { ended = true; }
    bool ended = false;
    bool failed = false;
};

void BM_FileDownloaderPackage(benchmark::State& state)
{
    Setting& s = setting();
    auto loop = fnd::RunLoop::main();
    const std::string target = (s.folder / "package.dat").string();
    for (auto _ : state) {
        std::filesystem::remove(target);
        auto reports = std::make_shared<Reports>();
        auto downloader = std::make_shared<FileDownloader>(reports, s.server.baseUrl() + kPath,
                                                           kRequestTypeDownloadEncryptedById);
        downloader->userData = std::make_shared<Lesson>();
        downloader->setSaveFilePath(target);
        const auto start = std::chrono::steady_clock::now();
        downloader->start();
        loop->runUntil([&] { return reports->ended; }, std::chrono::seconds(120));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (reports->failed || std::filesystem::file_size(target) != kPackageBytes) {
            state.SkipWithError("the download failed");
            break;
        }
        state.SetIterationTime(seconds);
        s.downloaderRate = std::max(s.downloaderRate, megabytesPerSecond(seconds));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
    state.counters["MB/s best"] = s.downloaderRate;
}
BENCHMARK(BM_FileDownloaderPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CurlToolPackage(benchmark::State& state)
{
    Setting& s = setting();
    const std::string target = (s.folder / "curl.dat").string();
    const std::string command = "curl -s -o '" + target + "' '" + s.server.baseUrl() + kPath + "'";
    for (auto _ : state) {
        std::filesystem::remove(target);
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    if (s.downloaderRate > 0 && s.curlRate > 0)
        std::cout << "FileDownloader best " << s.downloaderRate << " MB/s, curl best " << s.curlRate
                  << " MB/s, ratio " << s.downloaderRate / s.curlRate << " (goal: at least 0.9)\n";
    benchmark::Shutdown();
    return 0;
}
