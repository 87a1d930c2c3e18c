#pragma once
// The detection image in colour with what the stages found drawn over it: the frame line in red,
// the corner boxes by role (c0 blue, c1 green, c2 magenta, c3 orange), the line segment in cyan,
// the block segments in yellow, and the line and block starts as dots.
#include "acrread/CardStages.h"

#include <string>

namespace acrread {

class StagePicture {
public:
    explicit StagePicture(const CardStages& stages);
    bool write(const std::string& path) const;

private:
    struct Colour { uint8_t r, g, b; };
    void plot(int x, int y, Colour c, int radius);
    void segment(int x1, int y1, int x2, int y2, Colour c, int radius);
    void box(const acr::AcrCorner& corner, Colour c);
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bgra_;
};

} // namespace acrread
