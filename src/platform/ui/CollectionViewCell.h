#pragma once

#include "platform/ui/View.h"

#include <string>

namespace ui {

// An item of a collection view: a content view, selection and highlight, reused by identifier.
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseId_; }
    View& contentView() { return *content_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    // Called before the cell is handed out again; the default does nothing.
    virtual void prepareForReuse() {}

    void layoutSubviews() override { content_->setFrame(bounds()); }
    View* hitTest(Point p) override;
    void touchBegan(Point) override { highlighted_ = true; }
    void touchEnded(Point p) override;
    void touchCancelled() override { highlighted_ = false; }
    std::string describe() const override { return "CollectionViewCell"; }

private:
    std::string reuseId_;
    std::shared_ptr<View> content_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace ui
