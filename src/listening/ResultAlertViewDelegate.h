#pragma once

class ResultAlertView;

// Hears which button of the score report was pressed: 100 go on, 101 close, 103 upload again.
class ResultAlertViewDelegate {
public:
    virtual ~ResultAlertViewDelegate() = default;
    virtual void resultAlertViewDidPressButtonTag(ResultAlertView&, int) {}
};
