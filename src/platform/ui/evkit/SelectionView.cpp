/*
 * Builds a dimmed full-screen view around an inset table and closes it on a row choice or on a tap
 * beside the table. make() constructs the object and then connects it as the table's data source
 * and delegate and as the tap recogniser's delegate. A chosen row goes through didSelectRow to the
 * SelectionViewDelegate, while a tap beside the table goes straight to hide().
 */
#include "platform/ui/evkit/SelectionView.h"

#include "platform/ui/Device.h"
#include "platform/ui/TapGestureRecognizer.h"

std::shared_ptr<SelectionView> SelectionView::make(std::vector<std::string> texts)
{
    auto view = std::make_shared<SelectionView>(std::move(texts));
    view->connect();
    return view;
}

SelectionView::SelectionView(std::vector<std::string> texts)
    : View(ui::Device::current().screenBounds()), data_(std::move(texts))
{
    setBackgroundColor(ui::Color::black().withAlpha(0.5));
    const double inset = ui::Device::current().isTablet() ? 100 : 35;
    table_ = ui::make<ui::TableView>(bounds().insetBy({inset, inset, inset, inset}), ui::TableViewStyle::Plain);
    table_->setTableFooterView(ui::make<ui::View>());
    addSubview(table_);
}

void SelectionView::connect()
{
    // shared_from_this() needs a shared_ptr that already owns the object, so this cannot run in
    // the constructor.
    auto self = std::static_pointer_cast<SelectionView>(shared_from_this());
    table_->setDataSource(self);
    table_->setDelegate(self);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hide(); });
    tap->setDelegate(self);
    addGestureRecognizer(tap);
}

void SelectionView::hide() { removeFromSuperview(); }

std::optional<double> SelectionView::heightForRow(ui::TableView&, ui::IndexPath)
{
    return ui::Device::current().isTablet() ? 60 : 44;
}

std::shared_ptr<ui::TableViewCell> SelectionView::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (ui::Device::current().isTablet()) cell->textLabel().setFont(ui::Font::system(24));
    cell->textLabel().setText(data_[path.row]);
    return cell;
}

void SelectionView::didSelectRow(ui::TableView&, ui::IndexPath path)
{
    // The pop-up may be released by its parent as it leaves: keep it and the delegate for the report.
    auto keep = shared_from_this();
    auto delegate = delegate_;
    hide();
    if (delegate) delegate->didSelectItem(data_[path.row], path.row);
}

// Declines touches on the table, so that hide() does not compete with choosing a row. The location
// is first brought into the table's own coordinates, which bounds() is measured in.
bool SelectionView::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    const ui::Point p = table_->convertPointFrom(touch.location, nullptr);
    return !table_->bounds().contains(p);
}
