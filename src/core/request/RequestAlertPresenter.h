#pragma once

#include <string>

// Shows the request manager's one-button alerts (a recordings upload that ended while no screen
// listened) as a view-kit alert on the key window.
class RequestAlertPresenter {
public:
    static void present(const std::string& title, const std::string& message, const std::string& button);
};
