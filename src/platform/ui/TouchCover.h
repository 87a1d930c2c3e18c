#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

// A clear view over a whole window that swallows every touch while some work runs.
class TouchCover : public View {
public:
    static std::shared_ptr<TouchCover> cover(View* host = nullptr);
    void uncover() { removeFromSuperview(); }
    std::string describe() const override { return "TouchCover"; }

private:
    using View::View;
};

} // namespace ui
