// acrread FILE.png [--stages OUT.png]
// Runs the card reader's stages on a picture and prints what each found as JSON; with --stages it
// also writes the detection image with the findings drawn over it.
#include "acrread/AcrPicture.h"
#include "acrread/CardStages.h"
#include "acrread/StagePicture.h"
#include "cardgen/CardPng.h"
#include "cardscan/reader/AcrReader.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The whole reading, with buffers of the scan screen's size.
nlohmann::json reading(const acr::AcrImage& picture) {
    // The capacities 512 and 1024 given to readAcrImage repeat the sizes of these two vectors, so
    // a change to one must be made to the other as well.
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    acr::AcrInformation information;
    const int32_t result = acr::readAcrImage(&picture, {number.data(), 512, answers.data(), 1024}, &information);
    nlohmann::json out{{"result", result}};
    // With a zero result, the JSON holds just that result, and neither the information nor the
    // buffers are looked at.
    if (!result) return out;
    // For a card type other than 0 both mask lists are still written, but empty, so a consumer
    // finds the same keys after every non-zero result.
    const bool standard = information.cardType == 0;
    out["numberMasks"] = std::vector<uint16_t>(number.begin(), number.begin() + (standard ? 10 : 0));
    out["answerMasks"] = std::vector<uint8_t>(answers.begin(), answers.begin() + (standard ? 100 : 0));
    out["information"] = {information.cardType, information.cardVersion, information.answerCount,
                          information.answerBytes, information.digitCount, information.numberBytes};
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string input, stagesOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --stages without a value fails this test and reaches the last branch, which
        // empties input and ends the loop, so the usage text appears. A second file name or an
        // unknown option takes the same way out.
        if (arg == "--stages" && i + 1 < argc) stagesOut = argv[++i];
        else if (input.empty() && arg.rfind("--", 0) != 0) input = arg;
        else input.clear(), i = argc;
    }
    if (input.empty()) {
        std::fprintf(stderr, "usage: acrread FILE.png [--stages OUT.png]\n");
        return 2;
    }
    cardgen::CardPng png;
    if (!cardgen::CardPng::read(input, png)) {
        std::fprintf(stderr, "acrread: cannot read %s\n", input.c_str());
        return 1;
    }
    const acrread::AcrImagePtr picture = acrread::acrImageOf(png);
    if (!picture) {
        std::fprintf(stderr, "acrread: picture too large\n");
        return 1;
    }
    const acrread::CardStages stages = acrread::CardStages::run(*picture);
    nlohmann::json out = stages.toJson();
    out["reading"] = reading(*picture);
    std::printf("%s\n", out.dump(2).c_str());
    // The JSON is already printed here, so a picture that cannot be written costs the exit code
    // but not the findings.
    if (!stagesOut.empty() && !acrread::StagePicture(stages).write(stagesOut)) {
        std::fprintf(stderr, "acrread: cannot write %s\n", stagesOut.c_str());
        return 1;
    }
    return 0;
}
