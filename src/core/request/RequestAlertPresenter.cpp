/*
 * Puts up a one-button alert and returns at once, with nothing run when it closes.
 */
#include "core/request/RequestAlertPresenter.h"

#include "platform/ui/AlertView.h"

void RequestAlertPresenter::present(const std::string& title, const std::string& message, const std::string& button)
{
    ui::AlertView::make(title, message, button)->showWithCompletion({});
}
