#pragma once

#include "platform/ui/TextInput.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>

namespace ui {

namespace notifications {
inline constexpr const char* kTextViewTextDidChange = "TextViewTextDidChange";
}

// A multi-line text input on a white background (unless set). Return arrives as a "\n" change the delegate
// may refuse; every user change calls didChange and posts the text-did-change notification. contentHeight()
// lets a growing input size itself.
class TextView : public TextInput {
public:
    explicit TextView(Rect frame = {}) : TextInput(frame) { setBackgroundColor(Color::whiteColor()); }

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    EdgeInsets textContainerInset{8, 5, 8, 5};
    // Height of the text wrapped to the view's width, insets included.
    double contentHeight() const;
    // The content height kept between `minLines` and `maxLines` lines of the font.
    double fittingHeight(int minLines, int maxLines) const;

    std::string describe() const override { return "TextView \"" + text() + "\""; }

protected:
    bool askShouldBegin() override;
    bool askShouldEnd() override;
    bool askShouldChange(TextRange range, const std::string& text) override;
    void notifyDidBegin() override;
    void notifyDidEnd() override;
    void notifyDidChange() override;
    void notifySelectionChange() override;
    void returnPressed() override { insertText("\n"); }

private:
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    std::weak_ptr<TextViewDelegate> delegate_;
};

} // namespace ui
