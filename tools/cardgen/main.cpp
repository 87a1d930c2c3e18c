// cardgen --seed N --out CARD.png [--size 720x1280] [--depth 8|32] [--number DIGITS] [--answers LETTERS]
//         [--fill F] [--variant NAME] [--family NAME] [--rotate DEG] [--scale S] [--blur SIGMA]
//         [--noise SIGMA] [--lighting 0|1] [--jpeg QUALITY] [--erased PERCENT] [--multiple N] [--fold]
//         [--shadow] [--dark-shadow] [--desk] [--keystone] [--washed] [--pencil] [--light-pencil] [--erased-alone N]
// Draws an answer card and writes CARD.png with its sidecar CARD.json.
#include "cardgen/CardDrawer.h"
#include "cardgen/CardPng.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Returns the exit status 2, so main can end with "return usage()". The variant names are asked
// from CardDrawer, so this text follows its list.
int usage() {
    std::fprintf(stderr, "usage: cardgen --seed N --out CARD.png [--size WxH] [--depth 8|32] [--number DIGITS]\n"
                         "               [--answers LETTERS] [--fill F] [--variant NAME] [--family NAME] [--rotate DEG]\n"
                         "               [--scale S] [--blur SIGMA] [--noise SIGMA] [--lighting 0|1] [--jpeg QUALITY]\n"
                         "               [--erased PERCENT] [--multiple N] [--fold] [--shadow] [--dark-shadow] [--desk]\n"
                         "               [--keystone] [--washed] [--pencil] [--light-pencil] [--erased-alone N]\n"
                         "variants:");
    for (const std::string& v : cardgen::CardDrawer::variants()) std::fprintf(stderr, " %s", v.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

// stoi stops at the first character that is not part of the number and reports how far it got:
// "720x1280" gives 720 with used = 3, text[3] is the 'x', and "1280" is left for the height. A
// missing 'x' or number throws, which main reports with status 2.
void parseSize(const std::string& text, cardgen::CardOptions& options) {
    size_t used = 0;
    options.width = std::stoi(text, &used);
    if (used >= text.size() || text[used] != 'x') throw std::invalid_argument("size is WIDTHxHEIGHT");
    options.height = std::stoi(text.substr(used + 1));
}

std::string sidecarPath(const std::string& png) {
    const size_t dot = png.rfind('.');
    // A dot counts as the start of the extension only when no slash follows it: "out/a.png"
    // becomes "out/a.json", while "v1.2/a" keeps its folder name and becomes "v1.2/a.json".
    return (dot == std::string::npos || png.find('/', dot) != std::string::npos ? png : png.substr(0, dot)) + ".json";
}

// The option's switch, or null when the argument is not a switch.
bool* switchOf(const std::string& arg, cardgen::CardOptions& options) {
    // The pointer handed back aims into the caller's options, so setting it changes them directly;
    // it must not outlive them.
    cardgen::Perturbation& p = options.perturbation;
    return arg == "--fold"             ? &p.fold
           : arg == "--shadow"         ? &p.shadow
           : arg == "--dark-shadow"    ? &p.darkShadow
           : arg == "--desk"           ? &p.desk
           : arg == "--keystone"       ? &p.keystone
           : arg == "--washed"         ? &p.washed
           : arg == "--pencil"         ? &options.pencil
           : arg == "--light-pencil"   ? &options.lightPencil
                                       : nullptr;
}

} // namespace

// Exit status: 0 when both files are written, 1 when either cannot be, 2 for a bad command line or
// an exception.
int main(int argc, char** argv) {
    cardgen::CardOptions options;
    std::string out;
    bool seeded = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Switches are tried first because they take no value; otherwise "--fold" would
            // swallow the option after it, or fail as the last argument.
            if (bool* flag = switchOf(arg, options)) {
                *flag = true;
                continue;
            }
            // From here on an option needs a value, so one in last place, known or not, ends in
            // the usage text.
            if (i + 1 >= argc) return usage();
            // The value is taken as it stands, even with a leading minus, so "--rotate -5" works.
            const std::string value = argv[++i];
            // The comma sets the flag in the same statement, which keeps the else-if chain free of
            // braces.
            if (arg == "--seed") options.seed = uint32_t(std::stoul(value)), seeded = true;
            else if (arg == "--out") out = value;
            else if (arg == "--size") parseSize(value, options);
            else if (arg == "--depth") options.depth = std::stoi(value);
            else if (arg == "--number") options.number = value;
            else if (arg == "--answers") options.answers = value;
            else if (arg == "--fill") options.fill = std::stod(value);
            else if (arg == "--variant") options.variant = value;
            else if (arg == "--family") options.family = value;
            else if (arg == "--rotate") options.perturbation.rotationDegrees = std::stod(value);
            else if (arg == "--scale") options.perturbation.scale = std::stod(value);
            else if (arg == "--blur") options.perturbation.blurSigma = std::stod(value);
            else if (arg == "--noise") options.perturbation.noiseSigma = std::stod(value);
            else if (arg == "--lighting") options.perturbation.lighting = value == "1";
            else if (arg == "--jpeg") options.perturbation.jpegQuality = std::stoi(value);
            else if (arg == "--erased") options.erased = std::stod(value);
            else if (arg == "--erased-alone") options.erasedAlone = std::stoi(value);
            else if (arg == "--multiple") options.multiple = std::stoi(value);
            else return usage();
        }
        // The flag, not the seed's value, tells whether a seed was given, so 0 is as good a seed
        // as another.
        if (out.empty() || !seeded) return usage();
        const cardgen::DrawnCard card = cardgen::CardDrawer::draw(options);
        // The braces fill CardPng by position: width, height, depth, pixels.
        if (!cardgen::CardPng{card.width, card.height, card.depth, card.pixels}.write(out)) {
            std::fprintf(stderr, "cardgen: cannot write %s\n", out.c_str());
            return 1;
        }
        // The picture is already on disk here, so a failure from this point leaves it without its
        // sidecar.
        std::ofstream sidecar(sidecarPath(out));
        sidecar << card.sidecar.dump(2) << "\n";
        // A failed open leaves the stream in its failed state, so this one test covers opening as
        // well.
        if (!sidecar) {
            std::fprintf(stderr, "cardgen: cannot write the sidecar of %s\n", out.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        // Numbers that stoi, stoul or stod cannot read arrive here too, along with whatever
        // drawing the card throws.
        std::fprintf(stderr, "cardgen: %s\n", e.what());
        return 2;
    }
    return 0;
}
