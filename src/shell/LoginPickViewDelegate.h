#pragma once

#include <map>
#include <optional>
#include <string>

class LoginPickView;

// Hears the confirmed row of a LoginPickView.
class LoginPickViewDelegate {
public:
    using Choice = std::map<std::string, std::string>;

    virtual ~LoginPickViewDelegate() = default;
    // "完成" was pressed: `resultString` is {"name": title, "line": row index in decimal} of the row the
    // wheel last stopped on, or nothing when the wheel was never turned (the first row).
    virtual void toobarDonBtnHaveClick(LoginPickView&, const std::optional<Choice>& /*resultString*/) {}
};
