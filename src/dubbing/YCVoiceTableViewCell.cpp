#include "dubbing/YCVoiceTableViewCell.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

std::shared_ptr<ui::Label> label(ui::View& parent, ui::Rect frame, double size, ui::Color color)
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::system(size));
    made->setTextColor(color);
    parent.addSubview(made);
    return made;
}

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130);

}  // namespace

YCVoiceTableViewCell::YCVoiceTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setFrame({0, 0, 320, kHeight});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    cnameLabel_ = label(content, {12, 8, 296, 24}, 17, kDark);
    cnameLabel_->setFont(ui::Font::boldSystem(17));
    vocieImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 38, 296, 200});
    vocieImageView_->setName("cover");
    vocieImageView_->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    vocieImageView_->setContentMode(ui::ContentMode::AspectFill);
    vocieImageView_->setClipsToBounds(true);
    vocieImageView_->setUserInteractionEnabled(true);
    vocieImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { playAction(); }));
    content.addSubview(vocieImageView_);
    typeImageView_ = std::make_shared<ui::ImageView>(ui::Rect{16, 42, 40, 40});
    typeImageView_->setName("medal");
    content.addSubview(typeImageView_);
    realNameLabel_ = label(content, {12, 246, 150, 22}, 15, kDark);
    classNameLabel_ = label(content, {166, 246, 142, 22}, 13, kGrey);
    classNameLabel_->setTextAlignment(ui::TextAlignment::Right);
    creatTimeLabel_ = label(content, {12, 272, 296, 20}, 12, kGrey);
    commentButton_ = std::make_shared<ui::Button>(ui::Rect{12, 300, 28, 30});
    commentButton_->setName("commentButton");
    commentButton_->setImage(ui::Image::named("yc_filemVoice_comment"));
    commentButton_->addTarget([this](ui::Control&) { commentAction(); }, ui::TouchUpInside);
    content.addSubview(commentButton_);
    commentLabel_ = label(content, {42, 305, 50, 20}, 13, kGrey);
    praiseView_ = std::make_shared<YCPraiseView>(ui::Rect{110, 300, 80, 30});
    content.addSubview(praiseView_);
    shareButton_ = std::make_shared<ui::Button>(ui::Rect{268, 298, 40, 34});
    shareButton_->setName("shareButton");
    shareButton_->setImage(ui::Image::named("yc_filemVoice_share"));
    shareButton_->addTarget([this](ui::Control&) { shareAction(); }, ui::TouchUpInside);
    content.addSubview(shareButton_);
}

void YCVoiceTableViewCell::raise(const char* name) { routerEvent(name, {{"indexPath", indexPath}}); }

void YCVoiceTableViewCell::playAction() { raise(kRouterEventConfirmHeadEventNamePlay); }

void YCVoiceTableViewCell::commentAction() { raise(kRouterEventConfirmHeadEventNameComment); }

void YCVoiceTableViewCell::shareAction() { raise(kRouterEventConfirmHeadEventNameShare); }

void YCVoiceTableViewCell::setContentWithModel(const YCVoiceModel& model)
{
    commentLabel_->setText(YCVoiceModel::numberText(model.messageNum));
    creatTimeLabel_->setText(model.createTime);
    const std::string praise = YCVoiceModel::numberText(model.praiseNum);
    praiseView_->praiselabel().setText(praise.empty() ? "0" : praise);
    praiseView_->indexPath = indexPath;
    realNameLabel_->setText(model.realName);
    cnameLabel_->setText(model.cname);
    classNameLabel_->setText(model.className);
    if (model.imageUrl.empty() || model.imageUrl == "无") {
        vocieImageView_->setImage(ui::Image::named("filewhite.png"));
        return;
    }
    ui::ImageCache::shared().setImage(*vocieImageView_, YCGalleryViews::bigCover(model.imageUrl), std::nullopt);
    if (cellType == 1) {
        typeImageView_->setHidden(true);
        return;
    }
    typeImageView_->setHidden(false);
    const long row = indexPath.row;
    typeImageView_->setImage(ui::Image::named("yc_filemVoice_" + std::string(row <= 2 ? "gold" : "") + std::to_string(row)));
}
