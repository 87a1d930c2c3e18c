#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <string>
#include <vector>

namespace ui {

// A row of equal-width segments; a tap selects one and sends ValueChanged when the choice changed.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {}, Rect frame = {});

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    int numberOfSegments() const { return static_cast<int>(titles_.size()); }
    int selectedSegmentIndex() const { return selected_; }
    // Selects in code, without sending actions.
    void setSelectedSegmentIndex(int index);
    Rect segmentFrame(int index) const;
    Color tintColor = Color::blue();
    Color selectedTitleColor = Color::whiteColor();
    Font font = Font::system(13);

    std::string describe() const override;

protected:
    void endTracking(Point p, bool inside) override;

private:
    std::vector<std::string> titles_;
    int selected_ = kNoSegment;
};

} // namespace ui
