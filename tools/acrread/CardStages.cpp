/*
 * Runs the card reader's stages on one picture and keeps a copy of each result, so that a failed
 * reading can be followed step by step. The stages share one detection image that they may alter,
 * so their order matters and side measurements are made on copies. What the reader allocates is
 * copied into the record and then released with the reader's own delete function. The record can
 * then be turned into JSON, where a missing result is null.
 */
#include "acrread/CardStages.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace acrread {
namespace {

nlohmann::json point(int32_t x, int32_t y) { return nlohmann::json::array({x, y}); }

nlohmann::json segment(const acr::AcrLine& l) {
    return {{"start", point(l.x1, l.y1)}, {"end", point(l.x2, l.y2)}, {"length", l.length}};
}

// The segments between two corners, measured on a copy so the stages' own image is not erased.
std::vector<acr::AcrLine> segmentsOn(const acr::AcrImage& image, const acr::AcrCorner& a, const acr::AcrCorner& b) {
    acr::AcrImage copy = image;
    std::unique_ptr<acr::AcrLines, void (*)(acr::AcrLines*)> lines(
        acr::getLines(&copy, {a.x, a.y}, {b.x, b.y}, 0), acr::deleteAcrLines);
    if (!lines) return {};
    // Only the first `count` entries are results. They are copied out before the reader's list is
    // released on return.
    return {lines->lines.begin(), lines->lines.begin() + lines->count};
}

// Without corners the function returns early, and the line, blocks and locations stay empty
// because they are all measured from the corners.
void findCorners(acr::AcrImage& detection, CardStages& stages) {
    acr::AcrImage probe = detection;
    if (acr::AcrCornerList* list = acr::getCornerArray(&probe)) stages.cornerCandidates = list->count, acr::deleteAcrCornerList(list);
    acr::AcrCorners* corners = acr::getCorners(&detection);
    if (!corners) return;
    stages.corners = *corners;
    acr::deleteAcrCorners(corners);
    const acr::AcrCorner* c = stages.corners->corner;
    const std::vector<acr::AcrLine> line = segmentsOn(detection, c[1], c[3]);
    // The line is kept only if it is one unbroken segment; none or several leave it empty.
    if (line.size() == 1) stages.line = line[0];
    stages.blocks = segmentsOn(detection, c[2], c[3]);
    acr::AcrLocations locations;
    // The corners are passed from the record, since the reader's own copy has already been
    // deleted.
    if (acr::getLocations(&detection, &*stages.corners, &locations)) stages.locations = locations;
}

} // namespace

CardStages CardStages::run(const acr::AcrImage& picture) {
    CardStages stages;
    std::unique_ptr<acr::AcrImages, void (*)(acr::AcrImages*)> images(acr::createAcrImages(&picture), acr::deleteAcrImages);
    if (!images) {
        stages.failedAt = "createAcrImages";
        return stages;
    }
    acr::AcrImage& detection = *images->detection;
    stages.detection = detection;
    if (acr::AcrLine* horizon = acr::getHorizon(&detection)) stages.horizon = *horizon, acr::deleteAcrLine(horizon);
    findCorners(detection, stages);
    // The checks follow the stage order, so the earliest gap is named. A missing horizon does not
    // stop the corner search, so locations can be present even when this says "getHorizon".
    stages.failedAt = !stages.horizon ? "getHorizon" : !stages.corners ? "getCorners" : !stages.locations ? "getLocations" : "";
    return stages;
}

nlohmann::json CardStages::toJson() const {
    using nlohmann::json;
    json out{{"failedAt", failedAt.empty() ? json(nullptr) : json(failedAt)}, {"cornerCandidates", cornerCandidates}};
    out["horizon"] = horizon ? segment(*horizon) : json(nullptr);
    out["corners"] = nullptr;
    if (corners) {
        out["corners"] = json::array();
        for (const acr::AcrCorner& c : corners->corner)
            out["corners"].push_back({{"centre", point(c.x, c.y)}, {"left", c.left}, {"top", c.top},
                                      {"right", c.right}, {"bottom", c.bottom}});
    }
    out["locations"] = nullptr;
    if (locations) {
        json starts = json::array();
        for (const acr::AcrPoint& p : locations->blockStarts) starts.push_back(point(p.x, p.y));
        out["locations"] = {{"sideMarkCount", locations->sideMarkCount}, {"lineLength", locations->lineLength},
                            {"lineStart", point(locations->lineStart.x, locations->lineStart.y)},
                            {"blockLength", locations->blockLength}, {"blockStarts", starts}};
    }
    return out;
}

} // namespace acrread
