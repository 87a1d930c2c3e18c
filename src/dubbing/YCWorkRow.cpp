/*
 * Writes a work's texts, counts and pictures into views that the caller owns. Texts come first; a
 * work without a cover then gets the placeholder and ends there, before the medal is considered.
 */
#include "dubbing/YCWorkRow.h"

#include "dubbing/YCGalleryViews.h"
#include "platform/ui/ImageCache.h"

void YCWorkRow::fill(const Views& views, const YCVoiceModel& model, ui::IndexPath path, int cellType)
{
    views.comments->setText(YCVoiceModel::numberText(model.messageNum));
    views.time->setText(model.createTime);
    const std::string praise = YCVoiceModel::numberText(model.praiseNum);
    views.praise->praiselabel().setText(praise.empty() ? "0" : praise);
    // The praise view gets its own copy of the path to identify its row.
    views.praise->indexPath = path;
    views.dubber->setText(model.realName);
    views.film->setText(model.cname);
    views.className->setText(model.className);
    // The text "无" stands for no cover, just as an empty address does.
    if (model.imageUrl.empty() || model.imageUrl == "无") {
        views.cover->setImage(ui::Image::named("filewhite.png"));
        return;
    }
    ui::ImageCache::shared().setImage(*views.cover, YCGalleryViews::bigCover(model.imageUrl), std::nullopt);
    if (cellType == 1) {
        views.medal->setHidden(true);
        return;
    }
    views.medal->setHidden(false);
    // Rows count from 0, so first place uses number 0.
    const long row = path.row;
    views.medal->setImage(ui::Image::named("yc_filemVoice_" + std::string(row <= 2 ? "gold" : "") + std::to_string(row)));
}
