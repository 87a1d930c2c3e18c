#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

// A button revealed by swiping a row to the left.
struct TableViewRowAction {
    std::string title;
    Color backgroundColor = Color::rgb(255, 59, 48);
    std::function<void()> handler;
};

// A row of a table: a content view with the standard labels and picture of its style, an accessory, and
// selection and highlight. The table never resets a reused cell: what it shows is what the data source set.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseId_; }
    TableViewCellStyle style() const { return style_; }
    View& contentView() { return *content_; }
    Label& textLabel() { return *text_; }
    // The second label of the Value1, Value2 and Subtitle styles; present but hidden in the default style.
    Label& detailTextLabel() { return *detail_; }
    ImageView& imageView() { return *image_; }

    TableViewCellAccessory accessoryType = TableViewCellAccessory::None;
    void setAccessoryView(std::shared_ptr<View> view);
    View* accessoryView() const { return accessory_.get(); }
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Blue;
    // The inset line under the cell; the table hides it where a section's own hairline ends the cell.
    bool isSeparatorHidden() const { return separatorHidden_; }
    void setSeparatorHidden(bool hidden) { separatorHidden_ = hidden; }
    // The colour of that line, given by the table (none: the kit's light grey).
    std::optional<Color> separatorColor;
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Swipe-to-delete and custom row buttons: shown on the right, content moved aside.
    void showActions(const std::vector<TableViewRowAction>& actions);
    void hideActions();
    bool isShowingActions() const { return !actionButtons_.empty(); }
    std::vector<Button*> actionButtons() const;

    // Called by the table before the cell is handed out again; the default does nothing.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    View* hitTest(Point p) override;
    void touchBegan(Point p) override;
    void touchEnded(Point p) override;
    void touchCancelled() override;
    std::string describe() const override;

private:
    TableViewCellStyle style_;
    std::string reuseId_;
    std::shared_ptr<View> content_;
    std::shared_ptr<Label> text_, detail_;
    std::shared_ptr<ImageView> image_;
    std::shared_ptr<View> accessory_;
    std::vector<std::shared_ptr<Button>> actionButtons_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool separatorHidden_ = false;
};

} // namespace ui
