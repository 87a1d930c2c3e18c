#pragma once

#include "core/request/HomeworkInfo.h"
#include "core/request/OtherHomeworkInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

class Result;
class ResultAlertView;
namespace ui {
class AlertViewDelegate;
class View;
class ViewController;
}  // namespace ui

namespace practice {

class ResultUploads;

// The homework and my-scores hub as its uploads and its rows see it: the tab shown and what it lists,
// the report in view and the alerts it answers. The hub implements it, so they include this and
// never the hub.
class ResultHub {
public:
    enum ShowType { PhoneHomework = 0, MyScores = 1, WebsiteHomework = 2 };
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

    // The tab shown (ResultViewController::ShowType) and its lists.
    virtual int showType() const = 0;
    virtual const std::vector<std::shared_ptr<Result>>& results() const = 0;
    virtual const HomeworkInfo::List& homeworkInfos() const = 0;
    virtual const OtherHomeworkInfo::List& otherHomeworkInfos() const = 0;
    // The scores of the timed tests, as the server sent them.
    virtual const nlohmann::json& examTestScore() const = 0;
    // The scores list is being edited: an empty list shows no placeholder row.
    virtual bool isEditStyleDelete() const = 0;
    // The row buttons: a website homework's answers uploaded, a homework's further lessons shown.
    virtual void uploadAnswers(ui::View& sender) = 0;
    virtual void showMoreLesson(ui::View& sender) = 0;
};

}  // namespace practice
