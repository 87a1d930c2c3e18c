// cardeval [--scan] DIR
// Reads every PNG of DIR that has a sidecar (CARD.png + CARD.json), compares the reading with the
// sidecar and prints one line per family. With --scan each picture takes the scan screen's path
// first (CardSnapshot::readerPicture: gray, its shorter side resampled to 720 pixels; families get
// "-scan").
//   FAMILY: exact N, refused N, misread N, mean MS ms, worst MS ms [refused at: STAGE N, ...]
// and a last line "total: exact N, refused N, misread N". A misread is a result returned that
// differs from the sidecar (for a card that must be refused: any result). Exits 1 when a card that
// must be read is misread, 2 on a usage or file error.
#include "acrread/AcrPicture.h"
#include "cardgen/CardPng.h"
#include "cardscan/reader/AcrReader.h"
#include "cardscan/screens/CardSnapshot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Tally {
    int exact = 0, refused = 0, misread = 0;
    double totalMs = 0, worstMs = 0;
    std::map<std::string, int> stages; // refusals by the stage that stopped the reading
};

const char* stageName(acr::AcrRefusal refusal) {
    switch (refusal) {
    case acr::AcrRefusal::none: return "none";
    case acr::AcrRefusal::picture: return "picture";
    case acr::AcrRefusal::frame: return "frame";
    case acr::AcrRefusal::corners: return "corners";
    case acr::AcrRefusal::layout: return "layout";
    case acr::AcrRefusal::unclear: return "unclear";
    }
    return "?";
}

enum class Outcome { exact, refused, misread };

// Reads one picture and compares it with its sidecar.
Outcome evaluate(const acr::AcrImage& image, const nlohmann::json& side, double& ms, acr::AcrReport& report) {
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    acr::AcrInformation info;
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = acr::readAcrImage(&image, {number.data(), 512, answers.data(), 1024}, &info, &report);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!result) return Outcome::refused;
    if (!side.value("mustSucceed", false)) return Outcome::misread;
    const std::vector<int32_t> information{info.cardType, info.cardVersion, info.answerCount,
                                           info.answerBytes, info.digitCount, info.numberBytes};
    if (information != side["information"].get<std::vector<int32_t>>()) return Outcome::misread;
    if (info.cardType != 0) return Outcome::exact;
    const bool same = std::vector<uint16_t>(number.begin(), number.begin() + 10) == side["digitMasks"].get<std::vector<uint16_t>>() &&
                      std::vector<uint8_t>(answers.begin(), answers.begin() + 100) == side["answerMasks"].get<std::vector<uint8_t>>();
    return same ? Outcome::exact : Outcome::misread;
}

// The picture as the scan screen hands it to the reader.
acrread::AcrImagePtr scanned(acrread::AcrImagePtr picture) {
    return picture ? CardSnapshot::readerPicture(*picture) : std::move(picture);
}

void print(const std::string& family, const Tally& t) {
    const int n = t.exact + t.refused + t.misread;
    std::printf("%s: exact %d, refused %d, misread %d, mean %.1f ms, worst %.1f ms", family.c_str(), t.exact,
                t.refused, t.misread, n ? t.totalMs / n : 0.0, t.worstMs);
    const char* separator = " [refused at: ";
    for (const auto& [stage, count] : t.stages) std::printf("%s%s %d", separator, stage.c_str(), count), separator = ", ";
    std::printf("%s\n", t.stages.empty() ? "" : "]");
}

} // namespace

int main(int argc, char** argv) {
    const bool scan = argc == 3 && std::string(argv[1]) == "--scan";
    if (argc != 2 + scan || !std::filesystem::is_directory(argv[argc - 1])) {
        std::fprintf(stderr, "usage: cardeval [--scan] DIR\n");
        return 2;
    }
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(argv[argc - 1]))
        if (entry.path().extension() == ".png" && std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".json")))
            pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    std::map<std::string, Tally> families;
    Tally total;
    bool failed = false;
    for (const auto& path : pictures) {
        std::ifstream in(std::filesystem::path(path).replace_extension(".json"));
        const nlohmann::json side = nlohmann::json::parse(in, nullptr, false);
        cardgen::CardPng png;
        if (side.is_discarded() || !cardgen::CardPng::read(path.string(), png)) {
            std::fprintf(stderr, "cardeval: cannot read %s or its sidecar\n", path.c_str());
            return 2;
        }
        const acrread::AcrImagePtr image = scan ? scanned(acrread::acrImageOf(png)) : acrread::acrImageOf(png);
        double ms = 0;
        acr::AcrReport report;
        report.refusal = acr::AcrRefusal::picture;
        const Outcome outcome = image ? evaluate(*image, side, ms, report) : Outcome::refused;
        Tally& t = families[side.value("family", std::string("unnamed")) + (scan ? "-scan" : "")];
        for (Tally* tally : {&t, &total}) {
            (outcome == Outcome::exact ? tally->exact : outcome == Outcome::refused ? tally->refused : tally->misread)++;
            tally->totalMs += ms;
            tally->worstMs = std::max(tally->worstMs, ms);
            if (outcome == Outcome::refused) tally->stages[stageName(report.refusal)]++;
        }
        if (outcome == Outcome::misread) {
            std::fprintf(stderr, "misread: %s\n", path.filename().c_str());
            failed = failed || side.value("mustSucceed", false);
        }
    }
    for (const auto& [family, tally] : families) print(family, tally);
    std::printf("total: exact %d, refused %d, misread %d\n", total.exact, total.refused, total.misread);
    return failed ? 1 : 0;
}
