#pragma once

#include "platform/ui/ViewController.h"

// The homework and my-scores hub: website homework, phone homework and the pupil's kept results.
class ResultViewController : public ui::ViewController {
public:
    enum ShowType { PhoneHomework = 0, MyScores = 1, WebsiteHomework = 2 };

    // The entry of every caller: opens on phone homework and listens for "OtherHomeworkNoti".
    ResultViewController();
    // Presets the tab: 1 phone homework, 2 my scores, any other value website homework.
    explicit ResultViewController(int tab);

    int showType() const { return showType_; }

private:
    int showType_ = PhoneHomework;
};
