/*
 * Fills, measures and lays out a group's header row. setContentWithDic takes one of three ways by
 * the description (empty, picture name or text), shows the parts that belong to it, sets the two
 * priorities and stores the name's height. layoutSubviews then places the parts from that stored
 * state. heightForCellWithDic makes the same three-way choice without a row, so a new kind of
 * description has to be added to both.
 */
#include "exams/rows/YCExamHeaderCell.h"

#include "exams/rows/YCExamPictures.h"
#include "platform/ui/Device.h"
#include "platform/ui/PlacementSwitch.h"

namespace {

double screenWidth() { return ui::Device::current().screenSize().width; }

std::shared_ptr<ui::Label> wrappingLabel(const char* name)
{
    auto label = std::make_shared<ui::Label>();
    label->setName(name);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    return label;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as an empty string is found at every position and
    // the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

YCExamHeaderCell::YCExamHeaderCell(const char* identifier, PartNames names)
    : TableViewCell(ui::TableViewCellStyle::Default, identifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    nameLabel_ = wrappingLabel(names.name);
    descView_ = std::make_shared<ui::View>();
    descView_->setName(names.descView);
    // Inside the 151-high description the picture is 141 high, with 5 above and below; on a
    // 320-wide screen it is 300 wide. layoutSubviews leaves this frame alone, and
    // setContentWithDic sizes the image to it.
    descImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 5, screenWidth() - 20, kPictureHeight - 10});
    descImageView_->setName(names.descImageView);
    descLabel_ = wrappingLabel(names.descLabel);
    // The picture and the text share one container, so hiding it is enough for a group without a
    // description.
    descView_->addSubview(descImageView_);
    descView_->addSubview(descLabel_);
    contentView().addSubview(nameLabel_);
    contentView().addSubview(descView_);
}

bool YCExamHeaderCell::isPicturePath(const std::string& text) { return YCExamPictures::isPicturePath(text); }

std::optional<ui::Image> YCExamHeaderCell::getImage(const std::string& name) { return YCExamPictures::getImage(name); }

ui::Image YCExamHeaderCell::OriginImage(const ui::Image& image, ui::Size size)
{
    return YCExamPictures::OriginImage(image, size);
}

double YCExamHeaderCell::getHeight(const std::optional<std::string>& text, double spacing)
{
    return YCHeight::getHeight(text, spacing, kRowFont);
}

std::string YCExamHeaderCell::withBlanks(std::string text)
{
    replaceAll(text, "#br#", " ");
    replaceAll(text, "#td#", " ");
    return text;
}

void YCExamHeaderCell::setPriorities(int bottom, int bottomView)
{
    bottomPriority_ = bottom;
    bottomViewPriority_ = bottomView;
}

void YCExamHeaderCell::setContentWithDic(const YCExamGroupModel& group)
{
    setClipsToBounds(true);
    descView_->setClipsToBounds(true);
    const ui::Font font = ui::Font::boldSystem(YCHeight::sized(20, 15));
    nameLabel_->setFont(font);
    nameLabel_->setAttributedText(YCHeight::YCSpaceingWithSpace(group.groupName, kSpacing));
    // layoutSubviews starts the description at this height, so it must be stored before the layout
    // at the end of this method.
    nameHeight_ = getHeight(group.groupName, kSpacing);

    if (group.groupDesc.empty()) {
        descView_->setHidden(true);
        setPriorities(kLow, kHigh);
    } else if (isPicturePath(group.groupDesc)) {
        // Both text branches set both hidden flags, because a reused row may still show the other
        // kind.
        descImageView_->setHidden(false);
        descLabel_->setHidden(true);
        const auto picture = getImage(group.groupDesc);
        // A picture that can't be loaded clears the image of the row's earlier use, while the row
        // keeps the picture's height.
        descImageView_->setImage(picture ? std::optional(OriginImage(*picture, descImageView_->frame().size))
                                         : std::nullopt);
        descImageView_->setContentMode(ui::ContentMode::AspectFit);
        descImageView_->setClipsToBounds(true);
        descView_->setHidden(false);
        setPriorities(kHigh, kLow);
    } else {
        descLabel_->setHidden(false);
        descImageView_->setHidden(true);
        descLabel_->setFont(font);
        descLabel_->setAttributedText(YCHeight::YCSpaceingWithSpace(withBlanks(group.groupDesc), kSpacing));
        descView_->setHidden(false);
        setPriorities(kHigh, kLow);
    }
    // Marking first makes layoutIfNeeded place the parts now, with the new height and priorities.
    setNeedsLayout();
    layoutIfNeeded();
}

double YCExamHeaderCell::heightForCellWithDic(const YCExamGroupModel& group)
{
    const double name = getHeight(group.groupName, kSpacing);
    if (group.groupDesc.empty()) return name;
    // A name measured at 60 gives 60 + 151 = 211 with a picture, or 60 alone without a
    // description.
    if (isPicturePath(group.groupDesc)) return name + kPictureHeight;
    return name + getHeight(group.groupDesc, kSpacing);
}

void YCExamHeaderCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    const double inset = YCHeight::rowInset(), width = std::max(0.0, size.width - 2 * inset);
    // The name over the description, or the name alone filling the row.
    const ui::Rect overDescription{inset, 10, width, std::max(0.0, nameHeight_ - 20)};
    const ui::Rect alone{inset, 10, width, std::max(0.0, size.height - 20)};
    // With a name height of 60 in a 211-high row, the name spans 10 to 50 over a description, or
    // 10 to 201 alone.
    ui::PlacementSwitch(nameLabel_, overDescription, alone, bottomPriority_, bottomViewPriority_);
    const double descTop = nameHeight_;
    descView_->setFrame({0, descTop, size.width, std::max(0.0, size.height - descTop)});
    // The top is 0, not descTop, because the label lies inside descView_.
    descLabel_->setFrame({inset, 0, width, std::max(0.0, size.height - descTop - 20)});
}
