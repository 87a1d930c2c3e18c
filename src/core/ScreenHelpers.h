#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {
class AlertView;
class AlertViewDelegate;
} // namespace ui

// Small things every screen needs, written once: whether the device is a tablet, filling "%@" places in a
// text, and an alert shown with a tag and a delegate. Layout names per device come from
// `ui::LayoutRegistry::variant`, integers from texts from `ReplyValue::integerOfText`.
class ScreenHelpers {
public:
    static bool isTablet();

    // `pattern` with its "%@" places filled from `values` in order; places without a value stay as they are,
    // values without a place are dropped, and a value's own "%@" is never filled.
    static std::string filled(std::string pattern, const std::vector<std::string>& values);

    // Shows an alert with a cancel button (index 0) and the other buttons after it; its tag tells the delegate
    // which question was answered.
    static std::shared_ptr<ui::AlertView> showAlert(const std::string& title, const std::string& message,
                                                    const std::string& cancel, std::vector<std::string> others = {},
                                                    int tag = 0, std::weak_ptr<ui::AlertViewDelegate> delegate = {});
};
