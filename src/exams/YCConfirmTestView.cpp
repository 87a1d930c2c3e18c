/*
 * Shows a dimmed overlay with a centred white box that holds text lines above two half-width
 * buttons. make creates the view and builds its subviews, setContentWithDataArray fills the lines,
 * and layoutSubviews sizes the box by their number. The buttons only send their event through
 * routerEvent.
 */
#include "exams/YCConfirmTestView.h"

#include "exams/YCConfirmTableViewCell.h"
#include "platform/ui/KitTypeSizes.h"

namespace {
// The dialog at the kit's alert sizes on a tablet.
double rowHeight() { return ui::KitTypeSizes::pick(24, 34); }
double contentWidth() { return ui::KitTypeSizes::pick(260, 400); }
double buttonHeight() { return ui::KitTypeSizes::pick(40, 60); }
double margin() { return ui::KitTypeSizes::pick(20, 28); }
} // namespace

YCConfirmTestView::YCConfirmTestView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<YCConfirmTestView> YCConfirmTestView::make(ui::Rect frame)
{
    // build calls shared_from_this, which throws until a shared_ptr owns the view, so it cannot
    // run in the constructor.
    auto view = std::make_shared<YCConfirmTestView>(frame);
    view->build();
    return view;
}

void YCConfirmTestView::build()
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.4));
    content_ = std::make_shared<ui::View>();
    content_->setBackgroundColor(ui::Color::whiteColor());
    content_->layer().cornerRadius = 3;
    content_->setClipsToBounds(true);
    paperListLabel_ = std::make_shared<ui::Label>();
    paperListLabel_->setName("paperListLabel");
    done_ = std::make_shared<ui::Button>();
    done_->setTitle("确定");
    done_->setName("confirmDone");
    done_->setTitleColor(ui::Color::hex("#006cc9"));
    done_->titleLabel().setFont(ui::Font::system(ui::KitTypeSizes::pick(18, 22)));
    cancel_ = std::make_shared<ui::Button>();
    cancel_->setTitle("取消");
    cancel_->setName("confirmCancel");
    cancel_->setTitleColor(ui::Color::hex("#666666"));
    cancel_->titleLabel().setFont(done_->titleLabel().font());
    done_->addTarget([this](ui::Control&) {
        ui::UserInfo info;
        // Read at the tap, not when the button is built; without an index the event carries no
        // "index" entry.
        if (index) info["index"] = *index;
        routerEvent(kDoneEvent, info);
    }, ui::TouchUpInside);
    cancel_->addTarget([this](ui::Control&) { routerEvent(kCancelEvent, {}); }, ui::TouchUpInside);
    table_ = std::make_shared<ui::TableView>();
    table_->scrollEnabled = false;
    table_->rowHeight = rowHeight();
    table_->separatorColor = ui::Color::clear();
    table_->setDataSource(std::static_pointer_cast<YCConfirmTestView>(shared_from_this()));
    content_->addSubview(paperListLabel_);
    content_->addSubview(table_);
    content_->addSubview(done_);
    content_->addSubview(cancel_);
    addSubview(content_);
}

void YCConfirmTestView::setContentWithDataArray(const std::optional<std::vector<std::string>>& lines, const std::string&)
{
    // No value keeps the earlier lines, while an empty vector clears the table.
    if (lines) {
        dataArray_ = *lines;
        table_->reloadData();
    }
    paperListLabel_->setText("");
    // The box height depends on the number of lines.
    setNeedsLayout();
}

void YCConfirmTestView::layoutSubviews()
{
    const ui::Size size = bounds().size;
    const double rows = rowHeight() * static_cast<double>(dataArray_.size()), buttons = buttonHeight();
    // With the first size of each pair, three lines give 2 * 20 + 3 * 24 + 40 = 152.
    const double height = 2 * margin() + rows + buttons;
    const double width = std::min(contentWidth(), size.width - 40);
    content_->setFrame({(size.width - width) / 2, (size.height - height) / 2, width, height});
    paperListLabel_->setFrame({0, 0, width, 0});
    table_->setFrame({0, margin(), width, rows});
    cancel_->setFrame({0, height - buttons, width / 2, buttons});
    done_->setFrame({width / 2, height - buttons, width / 2, buttons});
}

std::shared_ptr<ui::TableViewCell> YCConfirmTestView::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<YCConfirmTableViewCell>(table.dequeueReusableCell(YCConfirmTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<YCConfirmTableViewCell>();
    // The row is in range because numberOfRows reports the size of this same vector and each
    // replacement reloads the table.
    cell->titleLable().setText(dataArray_[static_cast<std::size_t>(path.row)]);
    return cell;
}
