#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One sentence row of the follow-read screen: the speaker's avatar, the sentence (plain or
// coloured), its translation, the score and the face.
class SentenceTableCell : public ui::TableViewCell {
public:
    SentenceTableCell(std::string reuseIdentifier, bool tablet);

    ui::Label& contentLabel() { return *contentLabel_; }
    ui::Label& nativeContentLabel() { return *nativeContentLabel_; }
    ui::Label& cellScore() { return *cellScore_; }
    ui::ImageView& cellFace() { return *cellFace_; }
    ui::ImageView& headImage() { return *headImage_; }
    std::shared_ptr<ui::Label> cellScorePtr() const { return cellScore_; }
    std::shared_ptr<ui::ImageView> cellFacePtr() const { return cellFace_; }

private:
    std::shared_ptr<ui::Label> contentLabel_, nativeContentLabel_, cellScore_;
    std::shared_ptr<ui::ImageView> cellFace_, headImage_;
};
