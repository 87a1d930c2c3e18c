#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <vector>

// The views of the word round: list title, countdown text and bar, the word's picture and meaning, four
// options, the last change and the total, the right and practised counters, the study label (or five stars
// in the game modes), the microphone, replay and hand-mode buttons and the recording overlay.
class WordRoundLayout {
public:
    static constexpr int kOptionTagBase = 300;  // options A to D carry 300 to 303

    // Lays the views out for the screen's size; `stars` in the game modes.
    explicit WordRoundLayout(bool stars);

    // A star's picture ("star_normal", "star_higlighted", "star_flow") at the stars' size.
    static ui::Image starPicture(const std::string& name);
    // The bar's filled end, where the "+5s" label sits.
    ui::Point barEnd() const;

    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> referenceLabel, timeLabel, translationContent, scoreLabel, totalScoreLabel;
    std::shared_ptr<ui::Label> rightWordsCount, praticeWordsCount, StrengthenMemLabel;
    std::shared_ptr<ui::ProgressView> progressView;
    std::shared_ptr<ui::ImageView> wordIcon;
    std::array<std::shared_ptr<ui::Button>, 4> answerButtons;
    std::vector<std::shared_ptr<ui::Button>> starsArray;
    std::shared_ptr<ui::Button> btn, selectModeBtn, playRecord;
    std::shared_ptr<ui::View> voiceBG;
    std::shared_ptr<ui::ImageView> imageView;
    // From the picture's edge to the centre of the voice column (replay, microphone, hand mode) beside it.
    double voiceOffset = 0;

private:
    void buildTop(double k, double w);
    void buildWord(double k, double w);
    void buildOptions(double k, double w, double top);
    void buildStars();
    void buildVoice(double k);
};
