#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The timed-test player. Not built yet: a white page titled with the current paper's name and a back button;
// it keeps the exam id current when it was made and the homework id it was given ("(null)" when none: the
// microphone check gives none, and the earphone check hands on "(null)" for a paper from the exam-book list).
class YCListeningTestViewController : public ui::ViewController {
public:
    explicit YCListeningTestViewController(std::string otherHomeworkId = "(null)");

    const std::string& examId() const { return examId_; }
    const std::string& otherHomeworkId() const { return otherHomeworkId_; }

protected:
    void viewDidLoad() override;

private:
    std::string examId_;
    std::string paperName_;
    std::string otherHomeworkId_;
};
