#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace ui {

// One picture of the album picker: the picture filling the square, and while picked a veil and a green disc
// in the top right corner with the pick's number (1 for the first pick). The cell is named after the
// picture's file name, so tests and flows find it by name.
class PhotoPickerCell : public CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "PhotoPickerCell";
    static constexpr double kBadgeSize = 24;

    PhotoPickerCell();

    // Shows the picture at `path`; `pickNumber` 0 when it is not picked.
    void show(const std::string& path, std::size_t pickNumber);
    const std::string& picturePath() const { return path_; }
    std::size_t pickNumber() const { return pickNumber_; }

    void layoutSubviews() override;
    std::string describe() const override;

private:
    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<View> veil_;
    std::shared_ptr<Label> badge_;
    std::string path_;
    std::size_t pickNumber_ = 0;
};

} // namespace ui
