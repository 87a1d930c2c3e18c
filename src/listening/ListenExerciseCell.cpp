/*
 * Shows one material with its texts on the left and an unstick button on the right. Whoever fills
 * the row calls setLesson() and also sets indexPath and delegate, because a press on the button
 * reports through those two. fittedHeight() and layoutSubviews() repeat the same sums and have to
 * change together, or the row height won't suit its contents.
 */
#include "listening/ListenExerciseCell.h"

#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "listening/ListenMaterials.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {
double margin() { return ScreenHelpers::isTablet() ? 20 : 12; }
double buttonSide() { return ScreenHelpers::isTablet() ? 44 : 30; }
} // namespace

// Falls back to a new cell when the table has none to reuse or offers one of another type.
std::shared_ptr<ListenExerciseCell> ListenExerciseCell::cellWithTableView(ui::TableView& table)
{
    auto cell = std::dynamic_pointer_cast<ListenExerciseCell>(table.dequeueReusableCell(kReuseIdentifier));
    return cell ? cell : std::make_shared<ListenExerciseCell>();
}

ListenExerciseCell::ListenExerciseCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier), content_(std::make_shared<ui::Label>()),
      detail_(std::make_shared<ui::Label>()), unStick_(std::make_shared<ui::Button>())
{
    const bool pad = ScreenHelpers::isTablet();
    content_->setNumberOfLines(0);
    content_->setFont(ui::Font::system(pad ? 26 : 16));
    detail_->setFont(ui::Font::system(pad ? 20 : 12));
    unStick_->setImage(ui::Image::named(pad ? "top_ipad" : "top"));
    // The delegate and indexPath are read at the time of the press, so a reused cell must be given
    // its new indexPath or it reports its former row. The delegate is held weakly: once it is
    // gone, a press does nothing. The raw this avoids a cycle, as the cell owns the button.
    unStick_->addTarget([this](ui::Control&) {
        if (auto listener = delegate.lock()) listener->listenExerciseCellDidClickUnStickBtn(*this, *unStick_, indexPath);
    }, ui::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{content_, detail_, unStick_})
        contentView().addSubview(view);
}

void ListenExerciseCell::setLesson(std::shared_ptr<Lesson> lesson, bool current)
{
    lesson_ = std::move(lesson);
    // With a null lesson the texts, colours and button stay as they were.
    if (!lesson_) return;
    detail_->setText(ListenMaterials::bookNameOf(*lesson_));
    content_->setText(lesson_->lessonName);
    // Set on every call, both ways, since a reused cell may have shown the button for another
    // lesson.
    unStick_->setHidden(!lesson_->isStick);
    const ui::Color blue = ui::Color::rgb(57, 135, 201);
    content_->setTextColor(current ? blue : ui::Color::black());
    detail_->setTextColor(current ? blue : ui::Color::white(0.33));
    setNeedsLayout();
}

// Three margins are taken off: left of the text, between text and button, and right of the button.
// On a phone at width 320 that leaves 320 - 36 - 30 = 254; text heights of 20 and 15 then give 12
// + 20 + 6 + 15 + 12 = 65.
double ListenExerciseCell::fittedHeight(double width) const
{
    const double textWidth = width - 3 * margin() - buttonSide();
    const double gap = margin() / 2;
    return margin() + content_->sizeThatFits({textWidth, 10000}).height + gap +
           detail_->sizeThatFits({textWidth, 10000}).height + margin();
}

void ListenExerciseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // The button's column is reserved even while it is hidden, so the name wraps the same way
    // whether or not the material is stuck.
    const double textWidth = bounds.size.width - 3 * margin() - buttonSide();
    const double contentHeight = content_->sizeThatFits({textWidth, 10000}).height;
    content_->setFrame({margin(), margin(), textWidth, contentHeight});
    const double detailHeight = detail_->sizeThatFits({textWidth, 10000}).height;
    detail_->setFrame({margin(), margin() + contentHeight + margin() / 2, textWidth, detailHeight});
    // At width 320 on a phone the button starts at 320 - 12 - 30 = 278, a margin past the text's
    // right edge at 12 + 254 = 266.
    unStick_->setFrame({bounds.size.width - margin() - buttonSide(), (bounds.size.height - buttonSide()) / 2,
                        buttonSide(), buttonSide()});
}
