#pragma once
// Draws the answer card the reader expects, laid out in millimetres on a 90 × 160 mm card scaled to
// the picture: four ring corner marks (c0 top-left, c1 top-right, c2 bottom-left, c3 bottom-right),
// the continuous line between c3 and c1, five blocks between c2 and c3, the frame line with its gaps
// and end marks above the top corners, ten number strips of ten bubbles parallel to the line (digit
// 0 at the top, the line's start) and a hundred answer strips of four bubbles in five columns of
// twenty above the blocks (A on the c2 side). The sidecar tells what a reading must give.
#include "cardgen/CardCanvas.h"
#include "cardgen/CardPerturber.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace cardgen {

struct CardOptions {
    int width = 720;
    int height = 1280;
    int depth = 8;              // 8: one gray byte per pixel; 32: blue, green, red, alpha
    uint32_t seed = 1;
    std::string number;         // ten digits (- for a blank strip); empty: picked from the seed
    std::string answers;        // a hundred of A, B, C, D or - (blank); empty: picked from the seed
    double fill = 1.0;          // 1: marks fill the bubble; below 1: the share of the cell's central reading
                                // disc (radius a third of the pitch) a mark covers; read as filled above 0.8
    std::string variant = "clean"; // clean, side-marks, fifth-ring, no-end-marks, frame-at-edge,
                                   // answers-99, answers-101, missing-number, fine-print,
                                   // fine-print-side-marks (more strips than the reader's tables hold)
    std::string family;         // the corpus family named in the sidecar; empty: the variant
    double erased = 0;          // above 0: a rubbed-out first mark, at this percentage of the ink's darkness,
                                // in another cell of a third of the answered strips and of two digit strips
    int erasedAlone = 0;        // blank answer strips with a lone rubbed-out mark (at `erased`, else 45 %)
    bool pencil = false;        // marks filled with a pencil, at 60–85 % of the ink's darkness
    bool lightPencil = false;   // marks filled lightly with a pencil, at 45–70 % of the ink's darkness on
                                // average, with the graphite's grain
    int multiple = 0;           // strips (answer or digit, picked from the seed) with a second real mark
    Perturbation perturbation;
};

struct DrawnCard {
    int width = 0;
    int height = 0;
    int depth = 8;
    std::vector<uint8_t> pixels; // rows tightly packed, depth / 8 bytes per pixel
    nlohmann::json sidecar;
};

class CardDrawer {
public:
    static const std::vector<std::string>& variants();
    // Throws std::invalid_argument for options it cannot draw.
    static DrawnCard draw(const CardOptions& options);

private:
    explicit CardDrawer(const CardOptions& options);
    double px(double mm) const { return mm * scale_; }
    // Positions fall on whole pixels, so a mark's edge is where its sidecar says.
    double x(double mm) const { return std::round(originX_ + mm * scale_); }
    double y(double mm) const { return std::round(originY_ + mm * scale_); }
    void drawCorners();
    void drawFrame();
    void drawLayoutMarks();
    void drawBubble(double cxMm, double cyMm, double diameterMm, bool filled);
    int maskIfRead(int mask) const { return options_.fill > 0.8 ? mask : 0; }
    bool finePrint() const { return options_.variant.starts_with("fine-print"); }
    bool sideMarks() const { return options_.variant.ends_with("side-marks"); }
    double blockLength() const;
    void drawFinePrint();
    void drawNumber();
    void drawAnswers();
    void drawErased();
    void drawAloneErased();
    void pickMultiple();
    // Strips are counted digits first (0..9), then answers (10..109).
    struct Cell {
        double x, y, diameter; // millimetres
    };
    Cell cell(int strip, int cell) const;
    int markedCell(int strip) const; // the drawn mark's cell, or -1
    // A cell of the strip other than its mark, picked from `random`.
    int otherCell(std::mt19937& random, int strip) const;
    nlohmann::json sidecar() const;

    CardOptions options_;
    double scale_, originX_, originY_;
    CardCanvas canvas_;
    int finePrintStrips_ = 0;
    std::vector<int> secondMarks_; // per strip (10 digits, then 100 answers): a second marked cell, or -1
};

} // namespace cardgen
