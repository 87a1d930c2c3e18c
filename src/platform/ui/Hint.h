#pragma once

#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// A short message that shows over the topmost window (or a given view) and closes itself on the clock.
// The last `kLogKept` hints shown are logged, so tests can read what the user was told.
class Hint : public Label {
public:
    static constexpr double kDefaultDuration = 1.5;
    static constexpr std::size_t kLogKept = 64;

    static std::shared_ptr<Hint> show(const std::string& text, double duration = kDefaultDuration,
                                      View* host = nullptr);
    static const std::vector<std::string>& log();
    static void clearLog();
    // Hints still on screen.
    static std::vector<Hint*> visibleHints();

    std::string describe() const override { return "Hint \"" + text() + "\""; }

private:
    explicit Hint(std::string text);
};

} // namespace ui
