#pragma once
// The reader's stages run one after the other on a picture, keeping what each found.
#include "cardscan/reader/AcrImages.h"
#include "cardscan/reader/AcrLayout.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace acrread {

struct CardStages {
    std::optional<acr::AcrImage> detection; // the detection image before the stages alter it
    std::optional<acr::AcrLine> horizon;
    int cornerCandidates = 0;
    std::optional<acr::AcrCorners> corners;
    std::optional<acr::AcrLocations> locations;
    std::optional<acr::AcrLine> line;       // the segment between corners 1 and 3
    std::vector<acr::AcrLine> blocks;       // the segments between corners 2 and 3
    std::string failedAt;                   // the first stage that failed, empty when none did

    static CardStages run(const acr::AcrImage& picture);
    nlohmann::json toJson() const;
};

} // namespace acrread
