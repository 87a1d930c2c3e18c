#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The head of the comment list: the comment field (one to four lines, send key, 15-point system font, white,
// a dark grey border) with its placeholder "写下你的评论...".
class YCCommentHeadView : public ui::View {
public:
    static constexpr double kHeight = 96;
    static constexpr const char* kPlaceholder = "写下你的评论...";

    explicit YCCommentHeadView(double width);

    ui::TextView& textView() { return *textView_; }
    const ui::Label& placeholder() const { return *placeholder_; }
    // The field's text set in code, the placeholder shown when it is empty.
    void setText(const std::string& text);
    // The placeholder shown exactly while the field is empty.
    void refreshPlaceholder();
    // The field resized to its lines; the head grows with it. Returns old height - new height.
    double fitField();

private:
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> placeholder_;
};
