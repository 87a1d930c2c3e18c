#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A view of layouts only: a question's text spaced with 7 on a content view of the view's size.
class YCQuestionNameView : public ui::View {
public:
    explicit YCQuestionNameView(ui::Rect frame);
    void setContentWithQuestion(const std::string& text);
    static double heightOfQuestionName(const std::string& text, ui::Size size);
    ui::View& contentView() { return *contentView_; }
    ui::Label& questionLabel() { return *questionLabel_; }

private:
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::Label> questionLabel_;
};
