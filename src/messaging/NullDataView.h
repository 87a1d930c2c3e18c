#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// The empty-list view of the people screens: a grey page with one line of text, shown in front of the
// table when a list has nothing, hidden behind it otherwise.
class NullDataView : public ui::View {
public:
    NullDataView(ui::Rect frame, std::string text);

    void setText(std::string text);
    const std::string& text() const;
    // Shows it in front of its siblings, or hides it behind them.
    void show(bool shown);

private:
    std::shared_ptr<ui::Label> label_;
};
