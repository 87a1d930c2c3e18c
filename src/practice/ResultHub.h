#pragma once

#include <memory>

class Result;
class ResultAlertView;
namespace ui {
class AlertViewDelegate;
class ViewController;
}  // namespace ui

namespace practice {

class ResultUploads;

// The homework and my-scores hub as its uploads see it: the results it lists, the report in view and
// the alerts it answers. The hub implements it, so the uploads include this and never the hub.
class ResultHub {
public:
    // The alert of an upload's outcome.
    static constexpr int kUploadAlertTag = 6000;

    virtual ~ResultHub() = default;

    virtual ui::ViewController& controller() = 0;
    virtual std::shared_ptr<ui::AlertViewDelegate> alertDelegate() = 0;
    virtual std::weak_ptr<ResultHub> weakHub() = 0;
    virtual ResultUploads& uploads() = 0;
    // The report on display (null when none).
    virtual const std::shared_ptr<ResultAlertView>& report() const = 0;
    virtual bool holds(const std::shared_ptr<Result>& result) const = 0;
    virtual bool showsScores() const = 0;
    // Puts `uploaded` in the place of `result`, in the list shown and in the stored results.
    virtual void replaceResult(const std::shared_ptr<Result>& result, const std::shared_ptr<Result>& uploaded) = 0;
    // The result an alert's answer is about.
    virtual void setTappedResult(const std::shared_ptr<Result>& result) = 0;
    virtual void reload() = 0;
    virtual void askScores() = 0;
};

}  // namespace practice
