/*
 * Builds one row of the list and lays a button exactly over the ring, so the ring draws the state
 * and the button takes the tap. The owner sets indexpath, the title and the content each time it
 * hands the row out, since cells are reused.
 */
#include "exams/YCPaperListTableViewCell.h"

#include "exams/views/MPUtils.h"

namespace {
constexpr double kRingSide = 40;
}

YCPaperListTableViewCell::YCPaperListTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    title_ = std::make_shared<ui::Label>();
    title_->setName("paperTitlelabel");
    title_->setTextColor(ui::Color::hex("#333333"));
    title_->setFont(ui::Font::system(MPUtils::deviceIsIpad() ? 17 : 15));
    ring_ = std::make_shared<RingImageProgressView>(ui::Rect{0, 0, kRingSide, kRingSide});
    underline_ = std::make_shared<ui::ImageView>();
    underline_->setBackgroundColor(ui::Color::hex("#cccccc"));
    button_ = std::make_shared<ui::Button>();
    // The handler reads indexpath when the tap comes, so a reused cell reports the row it stands
    // for now.
    button_->addTarget([this](ui::Control&) {
        routerEvent(kDownloadEvent, {{"ycDownloadPaper", indexpath}});
    }, ui::TouchUpInside);
    contentView().addSubview(title_);
    contentView().addSubview(ring_);
    contentView().addSubview(button_);
    contentView().addSubview(underline_);
}

void YCPaperListTableViewCell::setPaperTitle(const std::string& title)
{
    title_->setText(title);
    button_->setName("downloadBtn " + title);
}

void YCPaperListTableViewCell::setcontent(bool downloaded)
{
    ring_->setRadius(12);
    ring_->isOutLine = true;
    ring_->setProgressBorderThickness(2);
    ring_->progressColor = ui::Color::hex("#006cc9");
    if (downloaded) {
        ring_->trackColor = ui::Color::hex("#006cc9");
        ring_->setProgress(1);
        ring_->setImageToUpload(ui::Image::named("yc_paperList_complete"));
    } else {
        ring_->trackColor = ui::Color::hex("#cccccc");
        ring_->needChangeIamge = true;
        ring_->setImageToUpload(ui::Image::named("yc_paperList_download"));
    }
    // A downloaded row cannot raise the download event, while a row being fetched keeps its button
    // enabled because the same tap cancels.
    button_->setEnabled(!downloaded);
    ring_->show();
}

// Changes only the picture, so it has to follow setcontent, which would overwrite it.
void YCPaperListTableViewCell::showFetching()
{
    ring_->setImageToUpload(ui::Image::named("yc_paperList_downloadCancle"));
}

void YCPaperListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    // In a row 320 wide and 54 high the ring starts at x 270 and y 7, and the title runs from 15
    // to 265, ending 5 before the ring.
    const ui::Rect ring{size.width - kRingSide - 10, (size.height - kRingSide) / 2, kRingSide, kRingSide};
    title_->setFrame({15, 0, ring.origin.x - 20, size.height - 1});
    ring_->setFrame(ring);
    button_->setFrame(ring);
    underline_->setFrame({0, size.height - 1, size.width, 1});
}
