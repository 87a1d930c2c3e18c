/*
 * Configures a stock alert with a text field, so no alert subclass is needed; the shorter overload
 * passes an empty message to the longer one.
 */
#include "shell/TextFieldAlertView.h"

std::shared_ptr<ui::AlertView> TextFieldAlertView::make(const std::string& title, const std::string& placeholder,
                                                        std::weak_ptr<ui::AlertViewDelegate> delegate,
                                                        const std::string& doneButton)
{
    return make(title, "", placeholder, std::move(delegate), doneButton);
}

std::shared_ptr<ui::AlertView> TextFieldAlertView::make(const std::string& title, const std::string& message,
                                                        const std::string& placeholder,
                                                        std::weak_ptr<ui::AlertViewDelegate> delegate,
                                                        const std::string& doneButton)
{
    // The two leading line breaks keep the space for the field even when there is no message.
    auto alert = ui::AlertView::make(title, message.empty() ? "\n\n" : "\n\n" + message, "取消", {doneButton});
    alert->setHasTextField(true);
    // The placeholder becomes the field's name, with "textField" used when it is empty.
    alert->fieldView().setName(placeholder.empty() ? "textField" : placeholder);
    alert->setDelegate(std::move(delegate));
    return alert;
}
