#include "dubbing/YCMostViewiPadCell.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130);

std::shared_ptr<ui::Label> label(ui::View& parent, ui::Rect frame, double size, ui::Color color)
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::system(size));
    made->setTextColor(color);
    parent.addSubview(made);
    return made;
}

}  // namespace

YCMostViewiPadCell::YCMostViewiPadCell() : ui::CollectionViewCell(kIdentifier)
{
    setFrame({0, 0, 345, 320});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    filmNameLabel_ = label(content, {10, 6, 220, 28}, 20, kDark);
    filmNameLabel_->setFont(ui::Font::boldSystem(20));
    timeLabel_ = label(content, {230, 10, 105, 22}, 13, kGrey);
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    moveImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 38, 325, 200});
    moveImageView_->setName("cover");
    moveImageView_->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    moveImageView_->setContentMode(ui::ContentMode::AspectFill);
    moveImageView_->setClipsToBounds(true);
    moveImageView_->setUserInteractionEnabled(true);
    moveImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { playAction(); }));
    content.addSubview(moveImageView_);
    stuNameLabel_ = label(content, {10, 244, 160, 26}, 18, kDark);
    gradeAndClassLabel_ = label(content, {175, 246, 160, 24}, 15, kGrey);
    gradeAndClassLabel_->setTextAlignment(ui::TextAlignment::Right);
    commentButton_ = std::make_shared<ui::Button>(ui::Rect{10, 276, 36, 36});
    commentButton_->setName("commentButton");
    commentButton_->setImage(ui::Image::named("yc_filemVoice_comment_iPad"));
    commentButton_->addTarget([this](ui::Control&) { commentAction(); }, ui::TouchUpInside);
    content.addSubview(commentButton_);
    commentNumberLabel_ = label(content, {50, 282, 60, 24}, 16, kGrey);
    praiseiPadView_ = std::make_shared<YCPraiseView>(ui::Rect{150, 278, 100, 30});
    content.addSubview(praiseiPadView_);
    shareButton_ = std::make_shared<ui::Button>(ui::Rect{295, 274, 40, 40});
    shareButton_->setName("shareButton");
    shareButton_->setImage(ui::Image::named("yc_filemVoice_share_iPad"));
    shareButton_->addTarget([this](ui::Control&) { shareAction(); }, ui::TouchUpInside);
    content.addSubview(shareButton_);
}

void YCMostViewiPadCell::raise(const char* name) { routerEvent(name, {{"indexPath", indexPath}}); }

void YCMostViewiPadCell::playAction() { raise(kRouterEventConfirmHeadEventNameiPadPlay); }

void YCMostViewiPadCell::commentAction() { raise(kRouterEventConfirmHeadEventNameiPadComment); }

void YCMostViewiPadCell::shareAction() { raise(kRouterEventConfirmHeadEventNameiPadShare); }

void YCMostViewiPadCell::setContentWithModel(const YCVoiceModel& model)
{
    filmNameLabel_->setText(model.cname);
    timeLabel_->setText(model.createTime);
    stuNameLabel_->setText(model.realName);
    gradeAndClassLabel_->setText(model.className);
    commentNumberLabel_->setText(YCVoiceModel::numberText(model.messageNum));
    const std::string praise = YCVoiceModel::numberText(model.praiseNum);
    praiseiPadView_->praiselabel().setText(praise.empty() ? "0" : praise);
    praiseiPadView_->indexPath = indexPath;
    if (model.imageUrl.empty() || model.imageUrl == "无")
        moveImageView_->setImage(ui::Image::named("filewhite_iPad.png"));
    else
        ui::ImageCache::shared().setImage(*moveImageView_, YCGalleryViews::bigCover(model.imageUrl), std::nullopt);
}
