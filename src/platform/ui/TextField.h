#pragma once

#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"

#include <memory>

namespace ui {

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// A one-line text input with placeholder, clear button and left/right views. A user's change sends
// EditingChanged and posts the text-did-change notification; Return asks shouldReturn and, when allowed,
// sends EditingDidEndOnExit.
class TextField : public TextInput {
public:
    explicit TextField(Rect frame = {}) : TextInput(frame) {}

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string placeholder;
    Color placeholderColor = Color::rgb(199, 199, 205);
    TextBorderStyle borderStyle = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    void setLeftView(std::shared_ptr<View> view);
    void setRightView(std::shared_ptr<View> view);
    View* leftView() const { return left_.get(); }
    View* rightView() const { return right_.get(); }

    // Whether a view shown in `mode` is on screen now.
    bool shows(TextFieldViewMode mode) const;
    bool isClearButtonShown() const { return !text().empty() && shows(clearButtonMode); }
    bool isPlaceholderShown() const { return text().empty() && !placeholder.empty(); }
    // The clear button's action: asks shouldClear, then empties the text as a user change.
    bool clear();
    // The area the text is drawn in, left of the clear button and between the side views.
    Rect textRect() const;

    void layoutSubviews() override;
    std::string describe() const override;

protected:
    bool askShouldBegin() override;
    bool askShouldEnd() override;
    bool askShouldChange(TextRange range, const std::string& text) override;
    void notifyDidBegin() override;
    void notifyDidEnd() override;
    void notifyDidChange() override;
    void returnPressed() override;

private:
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void placeSide(const std::shared_ptr<View>& view, bool left);

    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<View> left_, right_;
};

} // namespace ui
