#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "listening/MHAlertView.h"

#include <memory>
#include <string>

class Result;
namespace ui {
class ProgressHUD;
class View;
} // namespace ui

// What the pupil reports at the end of a material of an exam book: asked "播放完毕" with YES or NO, the
// answer is stored as a listening report and sent to the school under a HUD over the screen; a failed send
// offers to try again. It hears the request manager while the screen that owns it is in view.
class ListenSelfReport : public MHAlertViewDelegate,
                         public RequestManagerDelegate,
                         public std::enable_shared_from_this<ListenSelfReport> {
public:
    static constexpr int kSubmitAlertTag = 1;
    static constexpr int kFailAlertTag = 0;

    // `screen` is the view of the screen that owns the report (the HUD goes over it).
    explicit ListenSelfReport(ui::View& screen) : screen_(screen) {}

    // Asks how the material of the current player went (nothing without one).
    void ask();
    // Closes the questions still open.
    void dismiss();

    const std::shared_ptr<Result>& result() const { return result_; }
    MHAlertView* submitAlert() const { return submitAlert_.lock().get(); }
    MHAlertView* failAlert() const { return failAlert_.lock().get(); }
    ui::ProgressHUD* hud() const { return hud_.lock().get(); }

    void alertViewDidClickButtonAtIndex(MHAlertView& alert, int index) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

private:
    void submitAnswer(const std::string& answer);
    void showUploadFailure();

    ui::View& screen_;
    std::shared_ptr<Result> result_;
    std::weak_ptr<MHAlertView> submitAlert_, failAlert_;
    std::weak_ptr<ui::ProgressHUD> hud_;
};
