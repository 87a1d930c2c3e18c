/*
 * Gathers small screen helpers: a device test, the filling of text patterns and the showing of a
 * tagged alert.
 */
#include "core/ScreenHelpers.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"

bool ScreenHelpers::isTablet() { return ui::Device::current().isTablet(); }

std::string ScreenHelpers::filled(std::string pattern, const std::vector<std::string>& values)
{
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = pattern.find("%@", from);
        if (at == std::string::npos) break;
        pattern.replace(at, 2, value);
        // The search resumes behind the inserted text: "%@/%@" filled with "a%@" and "b" gives
        // "a%@/b".
        from = at + value.size();
    }
    return pattern;
}

std::shared_ptr<ui::AlertView> ScreenHelpers::showAlert(const std::string& title, const std::string& message,
                                                        const std::string& cancel, std::vector<std::string> others,
                                                        int tag, std::weak_ptr<ui::AlertViewDelegate> delegate)
{
    auto alert = ui::AlertView::make(title, message, cancel, std::move(others));
    alert->setTag(tag);
    // Tag and delegate are set before the alert is shown, so an answer finds both in place. The
    // weak pointer does not keep the delegate alive; its owner must.
    alert->setDelegate(std::move(delegate));
    alert->show();
    return alert;
}
