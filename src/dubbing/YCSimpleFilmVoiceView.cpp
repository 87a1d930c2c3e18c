/*
 * Lays out a film tile once from the frame given at construction, then fills it from a work and
 * reports taps with that work's id. The picture takes the height left over by two text lines, so a
 * later change of frame does not rearrange the parts.
 */
#include "dubbing/YCSimpleFilmVoiceView.h"

#include "core/ScreenHelpers.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

const ui::Color kGrey = ui::Color::rgb(120, 120, 120);

std::shared_ptr<ui::Label> countLabel(ui::View& parent, ui::Rect frame, double size)
{
    auto label = std::make_shared<ui::Label>(frame, "0");
    label->setFont(ui::Font::system(size));
    label->setTextColor(kGrey);
    parent.addSubview(label);
    return label;
}

// Interaction is switched off because the button only displays a picture; a tap on it is meant for
// the tile's own recogniser.
std::shared_ptr<ui::Button> icon(ui::View& parent, ui::Rect frame, const char* picture)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setImage(ui::Image::named(picture));
    button->setUserInteractionEnabled(false);
    parent.addSubview(button);
    return button;
}

}  // namespace

YCSimpleFilmVoiceView::YCSimpleFilmVoiceView(ui::Rect frame) : ui::View(frame)
{
    setName("simpleFilmVoiceView");
    setBackgroundColor(ui::Color::whiteColor());
    const bool tablet = ScreenHelpers::isTablet();
    const double w = frame.size.width, h = frame.size.height;
    const double line = tablet ? 30 : 22, font = tablet ? 18 : 13, iconSize = tablet ? 28 : 18;
    // The 8 points are 2 above the name, 2 between name and counts and 4 below. A phone tile 120
    // high gives 120 - 44 - 8 = 68 for the picture, the name at 70 and the counts at 94. The tile
    // must be higher than 52 on a phone and 68 on a tablet for a picture to remain.
    const double pictureHeight = h - 2 * line - 8;
    filmImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, pictureHeight});
    filmImageView_->setName("tileCover");
    filmImageView_->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    filmImageView_->setContentMode(ui::ContentMode::AspectFill);
    filmImageView_->setClipsToBounds(true);
    addSubview(filmImageView_);
    filmNameLb_ = std::make_shared<ui::Label>(ui::Rect{6, pictureHeight + 2, w - 12, line});
    filmNameLb_->setFont(ui::Font::boldSystem(font));
    filmNameLb_->setTextColor(ui::Color::rgb(51, 51, 51));
    addSubview(filmNameLb_);
    const double row = pictureHeight + line + 4, half = w / 2;
    praiseBtn_ = icon(*this, {6, row + (line - iconSize) / 2, iconSize, iconSize}, "yc_filemVoice_unpraised");
    // Each count label ends 4 points before the end of its half of the tile: here 10 + iconSize
    // plus the width comes to half - 4.
    praiseLabel_ = countLabel(*this, {10 + iconSize, row, half - 14 - iconSize, line}, font);
    commentBtn_ = icon(*this, {half, row + (line - iconSize) / 2, iconSize, iconSize}, "yc_filemVoice_comment");
    commentLabel_ = countLabel(*this, {half + 4 + iconSize, row, half - 8 - iconSize, line}, font);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { selectAction(); }));
}

void YCSimpleFilmVoiceView::setContentWhithModel(const YCVoiceModel& model)
{
    filmNameLb_->setText(model.cname);
    // A missing count turns the initial "0" into an empty text, as numberText gives "" for null.
    commentLabel_->setText(YCVoiceModel::numberText(model.messageNum));
    praiseLabel_->setText(YCVoiceModel::numberText(model.praiseNum));
    voiceID_ = model.voiceID;
    // Both forms of "no address" are tested: a model read from a reply holds "无", while one made
    // by asListModel leaves the field empty. In either case the image view is not touched.
    if (!model.imageUrl.empty() && model.imageUrl != "无")
        ui::ImageCache::shared().setImage(*filmImageView_, model.imageUrl, std::nullopt);
}

void YCSimpleFilmVoiceView::selectAction()
{
    // The id travels as the JSON value it arrived as, number or string; before a model is set it
    // is null.
    routerEvent(kRouterEventConfirmSimpleFilmEventNameSelected, {{"voiceId", voiceID_}});
}
