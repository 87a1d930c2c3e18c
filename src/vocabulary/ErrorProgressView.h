#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class CircularProgress;
struct StudyGameResult;

// The error rate of a study round as a ring: "错误" with the wrong count and "总 N" inside, and a round
// badge with the rate in per cent at the top right.
class ErrorProgressView : public ui::View {
public:
    explicit ErrorProgressView(ui::Rect frame);

    void setResult(const StudyGameResult& result);
    CircularProgress& circleProgressView() const { return *circleProgressView_; }
    const ui::Label& errorRateLabel() const { return *errorRateLabel_; }

private:
    std::shared_ptr<CircularProgress> circleProgressView_;
    std::shared_ptr<ui::Label> errorCountLabel_, totalCountLabel_, errorRateLabel_;
};
