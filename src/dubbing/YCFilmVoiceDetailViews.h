#pragma once

#include "dubbing/YCNullView.h"
#include "dubbing/YCPraiseView.h"
#include "dubbing/YCSimpleFilmVoiceView.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCVoiceDetailModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StarRatingView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// The views of the work page, laid out for phones or tablets: title bar, the scrolling content (film picture
// with the play button, name, stars, praise, comment count and button, share button, the dubber's head picture, name
// and time, the same-film button, the same-dubber row with its "more" button) and the empty view.
class YCFilmVoiceDetailViews {
public:
    // A same-dubber tile: 280 × 230 on tablets, 164 × 160 on phones, 20 apart.
    static ui::Size tileSize();
    static constexpr double kTileGap = 20;
    static constexpr int kMaxTiles = 6;

    explicit YCFilmVoiceDetailViews(ui::View& root);

    // The page filled from a record (title, stars, counts, pictures, labels).
    void fill(const YCVoiceDetailModel& model);
    // The same-dubber row rebuilt from the dubber's works (at most six tiles; "more" from six works).
    void fillRow(const std::vector<YCVoiceModel>& works);
    // The stars of a score out of 100: whole tenths, rounded toward zero.
    static double starsOf(const nlohmann::json& score);
    // "name" alone when the class is "无", else "name  class".
    static std::string dubberText(const YCVoiceDetailModel& model);

    std::shared_ptr<YCTitleHeadView> headerView;
    std::shared_ptr<ui::Button> backButton, playButton, shareButton, saveDubbingButton, moreButton, commentButton;
    std::shared_ptr<ui::ScrollView> scrollView, moreScrollView;
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::ImageView> filmImageView, headImageView;
    std::shared_ptr<ui::Label> filmNameLabel, commentCountLabel, dubberLabel, timeLabel, sameDubberLabel;
    std::shared_ptr<ui::StarRatingView> starRatingView;
    std::shared_ptr<YCPraiseView> praiseView;
    std::shared_ptr<YCNullView> nullView;
    std::vector<std::shared_ptr<YCSimpleFilmVoiceView>> tiles;
};
