/*
 * Builds a table row from a content view holding picture, title and detail, arranges them by
 * style, and turns a finished touch into a row selection. Layout works inwards from the right
 * edge: the accessory takes its share first and the content view gets the rest. While action
 * buttons are out, showActions owns the content view's frame, and hideActions hands it back to
 * layoutSubviews. Selection itself is left to the TableView that directly holds the cell.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/CellHitTest.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kMargin = 15;
constexpr double kIndicatorWidth = 33;
constexpr double kMinimumActionWidth = 74;
} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseId_(std::move(reuseIdentifier)), content_(make<View>()), text_(make<Label>()),
      detail_(make<Label>()), image_(make<ImageView>())
{
    setBackgroundColor(Color::whiteColor());
    addSubview(content_);
    content_->addSubview(image_);
    content_->addSubview(text_);
    content_->addSubview(detail_);
    // The detail label stays in the tree in every style, so detailTextLabel() can be used even
    // where it is hidden.
    detail_->setHidden(style == TableViewCellStyle::Default);
    detail_->setTextColor(style == TableViewCellStyle::Value1 ? Color::rgb(142, 142, 147) : Color::black());
    if (style == TableViewCellStyle::Subtitle) detail_->setFont(Font::system(12));
}

// Null just removes the current accessory. The old view is detached before its pointer is
// overwritten, or it would stay on screen.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (accessory_) addSubview(accessory_);
    setNeedsLayout();
}

// Only records the flag and ignores the animation argument; a subclass overrides this to change
// the cell's look.
void TableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void TableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

// Places buttons from the right edge leftwards, taking the actions in reverse so the first one
// ends up leftmost. In a cell 320 wide, two 74-wide buttons start at 246 and 172, and the content
// moves to 172 - 320 = -148.
void TableViewCell::showActions(const std::vector<TableViewRowAction>& actions)
{
    // Besides dropping earlier buttons, this lays the cell out, so the content frame shifted below
    // starts from its resting place.
    hideActions();
    const double h = bounds().height();
    double x = bounds().width();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        auto button = make<Button>();
        button->setTitle(it->title);
        button->setTitleColor(Color::whiteColor());
        button->setBackgroundColor(it->backgroundColor);
        const double w = std::max(kMinimumActionWidth,
                                  FontMetrics::shared().widthOf(it->title, button->titleLabel().font()) + 30);
        x -= w;
        button->setFrame({x, 0, w, h});
        // The handler is copied into the button, so the caller's list of actions need not outlive
        // this call.
        button->addTarget([handler = it->handler](Control&) { if (handler) handler(); }, TouchUpInside);
        addSubview(button);
        // Inserting at the front undoes the reversed walk: the list keeps the order of the
        // actions.
        actionButtons_.insert(actionButtons_.begin(), button);
    }
    const Rect c = content_->frame();
    content_->setFrame({x - bounds().width(), c.minY(), c.width(), c.height()});
}

void TableViewCell::hideActions()
{
    for (auto& b : actionButtons_) b->removeFromSuperview();
    // Must come before the layout below, which leaves the content frame alone as long as this list
    // has buttons.
    actionButtons_.clear();
    setNeedsLayout();
    layoutIfNeeded();
}

std::vector<Button*> TableViewCell::actionButtons() const
{
    std::vector<Button*> out;
    for (auto& b : actionButtons_) out.push_back(b.get());
    return out;
}

void TableViewCell::layoutSubviews()
{
    const Size size = bounds().size;
    double right = size.width;
    // An accessory view wins over accessoryType. With a width of 320, a 20-wide view sits at 285,
    // keeping 15 free at its right.
    if (accessory_) {
        const Rect a = accessory_->frame();
        right -= a.width() + kMargin;
        accessory_->setFrame({right, (size.height - a.height()) / 2, a.width(), a.height()});
    } else if (accessoryType != TableViewCellAccessory::None) {
        right -= kIndicatorWidth;
    }
    if (actionButtons_.empty()) content_->setFrame({0, 0, right, size.height});
    const Size c = content_->bounds().size;
    double x = kMargin;
    if (image_->image()) {
        const Size img = image_->sizeThatFits(c);
        image_->setFrame({kMargin, (c.height - img.height) / 2, img.width, img.height});
        x = image_->frame().maxX() + kMargin;
    }
    // With a 40-wide picture the text starts at 15 + 40 + 15 = 70. The clamp keeps a narrow cell
    // from giving negative widths.
    const double w = std::max(0.0, c.width - x - kMargin);
    switch (style_) {
    case TableViewCellStyle::Subtitle: {
        // The title and the subtitle stand as one centred pair with a small gap, as on the platform.
        const auto& m = FontMetrics::shared();
        const double th = m.lineHeight(text_->font()), dh = m.lineHeight(detail_->font()), gap = 2;
        // Heights of 20 and 15 in a 44-high cell give a top of 3.5 and a subtitle at 25.5. A pair
        // too tall starts at 0 and runs over the bottom.
        const double top = std::max(0.0, (c.height - th - gap - dh) / 2);
        text_->setFrame({x, top, w, th});
        detail_->setFrame({x, top + th + gap, w, dh});
        break;
    }
    case TableViewCellStyle::Value1:
    case TableViewCellStyle::Value2:
        text_->setFrame({x, 0, w / 2, c.height});
        detail_->setFrame({x + w / 2, 0, w / 2, c.height});
        detail_->setTextAlignment(style_ == TableViewCellStyle::Value1 ? TextAlignment::Right : TextAlignment::Left);
        break;
    case TableViewCellStyle::Default: text_->setFrame({x, 0, w, c.height}); break;
    }
}

View* TableViewCell::hitTest(Point p) { return cellTouchTarget(*this, View::hitTest(p)); }

void TableViewCell::touchBegan(Point)
{
    // The style governs the highlight alone: touchEnded still reports the row to the table when it
    // is None.
    if (selectionStyle != TableViewCellSelectionStyle::None) setHighlighted(true);
}

void TableViewCell::touchEnded(Point p)
{
    // Cleared before the checks, so a finger lifted outside the cell leaves no highlight behind.
    setHighlighted(false);
    auto* table = dynamic_cast<TableView*>(superview());
    if (!table || !bounds().contains(p)) return;
    // The path is looked up at this moment because the cell stores none, and its row number can
    // change with updates.
    if (auto path = table->indexPathForCell(*this)) table->userSelect(*path);
}

void TableViewCell::touchCancelled() { setHighlighted(false); }

std::string TableViewCell::describe() const { return "TableViewCell \"" + text_->text() + "\""; }

} // namespace ui
