/*
 * Builds the word round's screen once, in the constructor, and leaves the views in public members
 * for the round to fill and move. The build steps run from top to bottom, and later ones read the
 * frames set by earlier ones, so their order matters. Nearly all measures come from the screen
 * width through the scale `k`, or from a pair of fixed sizes for tablet and phone. No button gets
 * a handler here; the round has to attach its own.
 */
#include "vocabulary/WordRoundLayout.h"

#include "platform/ui/Device.h"
#include "vocabulary/VocabularyViews.h"

namespace {

const ui::Color kText = ui::Color::rgb(51, 51, 51);
const ui::Color kBar = ui::Color::rgb(87, 204, 255);

// Picks the picture file by device: "star_normal" becomes "star_normal_ipad.png" on a tablet and
// "star_normal.png" elsewhere.
ui::Image picture(const std::string& name, ui::Size size = {})
{
    return ui::Image::named(name + (ScreenHelpers::isTablet() ? "_ipad.png" : ".png"), size);
}

// A grey label whose text stays fixed. No member keeps it, so after addSubview the root view is
// what holds it.
std::shared_ptr<ui::Label> caption(ui::Rect frame, const char* text, double font)
{
    auto label = VocabularyViews::label(frame, "", font, ui::Color::rgb(130, 130, 130));
    label->setText(text);
    return label;
}

} // namespace

// The word row hangs from the progress bar made in buildTop, the stars take their top from
// StrengthenMemLabel, and the voice column is centred on wordIcon. Calling one of these earlier
// would dereference a null pointer.
WordRoundLayout::WordRoundLayout(bool stars)
{
    const ui::Size screen = ui::Device::current().screenSize();
    // `k` is the number of screen points for one unit of a 320-wide design, reduced by a fifth on
    // tablets: a 320-wide phone gives 1, a 768-wide tablet 768 / 320 * 0.8 = 1.92.
    const double w = screen.width, k = VocabularyViews::size(w / 320 * 0.8, w / 320);
    root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    buildTop(k, w);
    buildWord(k, w);
    if (stars) buildStars();
    buildVoice(k);
}

void WordRoundLayout::buildTop(double k, double w)
{
    const double top = VocabularyViews::size(40, 20);
    backButton = VocabularyViews::button({10 * k, top, 60 * k, 30 * k}, "back", "返回", ui::Color::rgb(158, 158, 158), 14 * k);
    referenceLabel = VocabularyViews::label({80 * k, top, w - 160 * k, 30 * k}, "referenceLabel", 16 * k, kText);
    referenceLabel->setAdjustsFontSizeToFitWidth(true);
    timeLabel = VocabularyViews::label({w - 80 * k, top, 70 * k, 30 * k}, "timeLabel", 18 * k, ui::Color::rgb(229, 57, 53));
    // The text and the full bar below are the starting state of the countdown; the round has to
    // change both together.
    timeLabel->setText("02:00");
    const double barWidth = 0.92 * w, barHeight = VocabularyViews::size(30, 15);
    progressView = std::make_shared<ui::ProgressView>(
        ui::Rect{(w - barWidth) / 2, VocabularyViews::size(160, 75), barWidth, barHeight});
    progressView->setName("progressView");
    progressView->progressTintColor = kBar;
    progressView->layer().cornerRadius = VocabularyViews::size(16, 8);
    // Without clipping, the bar's fill could stick out of the rounded corners.
    progressView->setClipsToBounds(true);
    progressView->setProgress(1);
    // The vector's element type is spelled out because the four pointers have different types and
    // share only the base View.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{backButton, referenceLabel, timeLabel, progressView})
        root->addSubview(view);
}

// Stacks the counters, the score row, the picture and the meaning below the bar, each top worked
// out from the one before. On a 320-wide phone the bar ends at 75 + 15 = 90, so the counters start
// at 98, the scores at 98 + 20 + 4 = 122, the picture at 122 + 20 + 6 = 148 and the meaning at 148
// + 110 + 8 = 266.
void WordRoundLayout::buildWord(double k, double w)
{
    const double rowTop = progressView->frame().maxY() + 8 * k, rowHeight = VocabularyViews::size(36, 20);
    StrengthenMemLabel = VocabularyViews::label({15 * k, rowTop, 150 * k, rowHeight}, "StrengthenMemLabel", 11 * k,
                                                ui::Color::rgb(255, 39, 126), ui::TextAlignment::Left);
    StrengthenMemLabel->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(StrengthenMemLabel);
    const double counterLeft = w - 150 * k;
    root->addSubview(caption({counterLeft, rowTop, 40 * k, rowHeight}, "正确", 12 * k));
    rightWordsCount = VocabularyViews::label({counterLeft + 40 * k, rowTop, 30 * k, rowHeight}, "rightWordsCount", 14 * k,
                                             ui::Color::rgb(67, 160, 71));
    root->addSubview(caption({counterLeft + 70 * k, rowTop, 40 * k, rowHeight}, "练习", 12 * k));
    praticeWordsCount = VocabularyViews::label({counterLeft + 110 * k, rowTop, 30 * k, rowHeight}, "praticeWordsCount",
                                               14 * k, kText);
    root->addSubview(rightWordsCount);
    root->addSubview(praticeWordsCount);
    const double scoreTop = rowTop + rowHeight + 4 * k;
    root->addSubview(caption({counterLeft, scoreTop, 40 * k, rowHeight}, "总分", 12 * k));
    totalScoreLabel = VocabularyViews::label({counterLeft + 40 * k, scoreTop, 30 * k, rowHeight}, "totalScoreLabel", 16 * k,
                                             ui::Color::rgb(255, 152, 0));
    scoreLabel = VocabularyViews::label({counterLeft + 70 * k, scoreTop, 70 * k, rowHeight}, "scoreLabel", 16 * k, kText);
    // The last change keeps its place in the row but starts invisible; the round must raise the
    // alpha to show it.
    scoreLabel->setAlpha(0);
    root->addSubview(scoreLabel);
    root->addSubview(totalScoreLabel);
    const double side = 110 * k, iconTop = scoreTop + rowHeight + 6 * k;
    wordIcon = std::make_shared<ui::ImageView>(ui::Rect{(w - side) / 2, iconTop, side, side});
    wordIcon->setName("wordIcon");
    root->addSubview(wordIcon);
    translationContent = VocabularyViews::label({15 * k, iconTop + side + 8 * k, w - 30 * k, 30 * k}, "translationContent",
                                                18 * k, kText);
    translationContent->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(translationContent);
    buildOptions(k, w, translationContent->frame().maxY() + 10 * k);
}

// Four equal rows from `top` down, 40 units high with gaps of 8. On a 320-wide phone the meaning
// ends at 296, so the options start at 306, 354, 402 and 450, and the last ends at 490.
void WordRoundLayout::buildOptions(double k, double w, double top)
{
    const double height = 40 * k, gap = 8 * k;
    for (int i = 0; i < 4; ++i) {
        auto button = std::make_shared<ui::Button>(ui::Rect{30 * k, top + i * (height + gap), w - 60 * k, height});
        button->setName(std::string("option") + static_cast<char>('A' + i));
        // The tag carries the option's index: tag minus kOptionTagBase gives the place in
        // answerButtons, so 302 is option C at index 2.
        button->setTag(kOptionTagBase + i);
        button->setBackgroundColor(ui::Color::rgb(236, 239, 241));
        button->titleLabel().setFont(ui::Font::system(17 * k));
        button->titleLabel().setAdjustsFontSizeToFitWidth(true);
        button->layer().cornerRadius = VocabularyViews::size(10, 5);
        root->addSubview(button);
        answerButtons[static_cast<std::size_t>(i)] = button;
    }
}

// The stars take the study label's place, so the label is hidden but must already exist, as its
// top is used for them. Starting at 15 with steps of 20 + 2, a phone's stars stand at 15, 37, 59,
// 81 and 103. These sizes do not grow with `k`.
void WordRoundLayout::buildStars()
{
    StrengthenMemLabel->setHidden(true);
    const double side = VocabularyViews::size(36, 20), left = VocabularyViews::size(30, 15);
    for (int i = 0; i < 5; ++i) {
        auto star = std::make_shared<ui::Button>(
            ui::Rect{left + i * (side + 2), StrengthenMemLabel->frame().origin.y, side, side});
        star->setName("star" + std::to_string(i));
        star->setImage(picture("star_normal", {side, side}));
        // The lit picture belongs to the Selected state, so lighting a star only takes selecting
        // it.
        star->setImage(starPicture("star_higlighted"), ui::Selected);
        // The stars are buttons just for their two pictures; they must not react to touches.
        star->setUserInteractionEnabled(false);
        root->addSubview(star);
        starsArray.push_back(star);
    }
}

void WordRoundLayout::buildVoice(double k)
{
    // The column (replay, microphone, hand mode) stands far enough out that the hand-mode button, its widest
    // part, clears the picture on both devices; on a tablet it also stays within the picture's height.
    const bool tablet = ScreenHelpers::isTablet();
    // All three buttons are placed from the picture's centre line. On a 320-wide phone that is
    // 203, which puts the replay button at 139 to 169, the microphone at 175 to 231 and the
    // hand-mode button at 237 to 263.
    const double side = VocabularyViews::size(88, 56 * k), gap = VocabularyViews::size(8, 6 * k);
    const double iconCentreY = wordIcon->frame().midY();
    // The microphone and replay buttons get only their height here and stay at x = 0; the round
    // has to place them sideways with voiceOffset.
    btn = std::make_shared<ui::Button>(ui::Rect{0, iconCentreY - side / 2, side, side});
    btn->setName("microphone");
    btn->setImage(picture("record_gray_start", tablet ? ui::Size{side, side} : ui::Size{}));
    const ui::Size mode{VocabularyViews::size(128, 76 * k), VocabularyViews::size(40, 26 * k)};
    selectModeBtn = VocabularyViews::button({10 * k, iconCentreY + side / 2 + gap, mode.width, mode.height}, "selectMode",
                                            "左手模式", ui::Color::rgb(30, 136, 229), VocabularyViews::size(20, 12 * k));
    // Half the widest button plus a margin: 76 / 2 + 6 = 44 on a 320-wide phone. A column centred
    // that far from the picture's edge leaves 6 points free.
    voiceOffset = mode.width / 2 + VocabularyViews::size(16, 6 * k);
    const double replaySide = VocabularyViews::size(44, 30 * k);
    playRecord = std::make_shared<ui::Button>(ui::Rect{0, iconCentreY - side / 2 - replaySide - gap, replaySide, replaySide});
    playRecord->setName("playRecord");
    playRecord->setImage(picture("play_gray_start", {replaySide, replaySide}));
    const double overlay = 120 * k;
    const ui::Size screen = root->bounds().size;
    voiceBG = std::make_shared<ui::View>(
        ui::Rect{(screen.width - overlay) / 2, (screen.height - overlay) / 2, overlay, overlay});
    voiceBG->setName("voiceBG");
    voiceBG->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.6));
    voiceBG->layer().cornerRadius = 10;
    voiceBG->setClipsToBounds(true);
    voiceBG->setHidden(true);
    // A margin of 0.2 on each side of 0.6 centres the level picture in the overlay. Its frame is
    // relative to voiceBG, not to the screen.
    imageView = std::make_shared<ui::ImageView>(ui::Rect{overlay * 0.2, overlay * 0.2, overlay * 0.6, overlay * 0.6});
    imageView->setName("level");
    voiceBG->addSubview(imageView);
    root->addSubview(btn);
    root->addSubview(selectModeBtn);
    root->addSubview(playRecord);
    // Added last so that the overlay lies above the other views while recording.
    root->addSubview(voiceBG);
}

ui::Image WordRoundLayout::starPicture(const std::string& name)
{
    const double side = VocabularyViews::size(36, 20);
    return picture(name, {side, side});
}

// Follows the bar's current progress: a 320-wide phone's bar starts at 12.8 and is 294.4 wide, so
// at 0.5 the end is at 147.2 + 12.8 = 160. The y is the bar's top edge.
ui::Point WordRoundLayout::barEnd() const
{
    const ui::Rect bar = progressView->frame();
    return {bar.size.width * progressView->progress() + bar.origin.x, bar.origin.y};
}
