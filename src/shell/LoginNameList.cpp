/*
 * Keeps the names remembered for one school and shows them in a table under the user-name field.
 * load() picks the names, install() builds the hidden table, and showForEditing() sizes and
 * reveals it. The table then asks this object for its rows and reports the tapped one, whose name
 * goes into the field.
 */
#include "shell/LoginNameList.h"

#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace {
constexpr const char* kNameCell = "UserNameCellIdentifier";
} // namespace

LoginNameList::LoginNameList(std::shared_ptr<ui::TextField> userField) : userField_(std::move(userField)) {}

void LoginNameList::install(const std::shared_ptr<LoginNameList>& self, ui::View& parent, double left, double width)
{
    const ui::Rect field = self->userField_->frame();
    // Names loaded before this call give the table its first height; showForEditing() works it out
    // again, so a later load() is fine.
    const auto rows = static_cast<double>(self->names_ ? self->names_->size() : 0);
    auto table = std::make_shared<ui::TableView>(
        ui::Rect{left, field.origin.y + field.size.height, width, field.size.height * rows});
    table->rowHeight = field.size.height;
    table->setName("userNameTableView");
    table->setDataSource(self);
    table->setDelegate(self);
    table->setHidden(true);
    parent.addSubview(table);
    self->table_ = std::move(table);
}

void LoginNameList::load(const std::string& domainId)
{
    const auto& names = DataSource::sharedDataSource()->userNames;
    const auto found = names.find(domainId);
    // Copies the names, so the list does not follow later changes to the shared data until the
    // next load().
    names_ = found == names.end() ? std::nullopt : std::optional(found->second);
}

void LoginNameList::showForEditing()
{
    if (names_) {
        ui::Rect frame = table_->frame();
        // One row is as high as the field: three names at 40 points make 120.
        frame.size.height = table_->rowHeight * static_cast<double>(names_->size());
        table_->setFrame(frame);
        if (auto* parent = table_->superview()) parent->bringSubviewToFront(table_.get());
    }
    // Reads the table unchecked, so install() must have run. A school without names hides a list
    // left open from before.
    table_->setHidden(!names_);
    table_->reloadData();
}

void LoginNameList::hide()
{
    if (table_) table_->setHidden(true);
}

int LoginNameList::numberOfRows(ui::TableView&, int)
{
    return names_ ? static_cast<int>(names_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> LoginNameList::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = table.dequeueReusableCell(kNameCell);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kNameCell);
    // A reused cell still carries the label of its former row. The loop runs over a copy because
    // removing a subview changes the list being walked.
    for (const auto& subview : std::vector(cell->contentView().subviews())) subview->removeFromSuperview();
    cell->setBackgroundColor(ui::Color::rgb(191, 230, 245));
    // A tablet sets the name in the fields' larger type across its taller row; a phone keeps its small label.
    const bool tablet = ScreenHelpers::isTablet();
    auto label = std::make_shared<ui::Label>(tablet ? ui::Rect{15, 0, table.bounds().width() - 30, table.rowHeight}
                                                    : ui::Rect{15, 0, 100, 30});
    if (tablet) label->setFont(userField_->font);
    label->setText(names_ ? names_->at(static_cast<std::size_t>(path.row)) : std::string());
    cell->contentView().addSubview(label);
    return cell;
}

void LoginNameList::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    hide();
    // The row is checked against the current names, since load() may have replaced them after the
    // table was drawn.
    if (names_ && path.row < static_cast<int>(names_->size()))
        userField_->setText(names_->at(static_cast<std::size_t>(path.row)));
    table.deselectRow(path, true);
}
