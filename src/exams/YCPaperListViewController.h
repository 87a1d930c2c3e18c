#pragma once

#include "platform/ui/ViewController.h"

#include <map>
#include <string>

// The test paper list of one exam book. Not built yet: the screen keeps the parameter it was given
// ("examType", "bookId", "fromPage", "homeworkType", "otherHomeworkId"), shows the current book name of
// YCDataInfo as its title and goes back.
class YCPaperListViewController : public ui::ViewController {
public:
    using Parameter = std::map<std::string, std::string>;

    YCPaperListViewController();

    void setParameter(Parameter parameter) { parameter_ = std::move(parameter); }
    const Parameter& parameter() const { return parameter_; }

protected:
    void viewDidLoad() override;

private:
    Parameter parameter_;
};
