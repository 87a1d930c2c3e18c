#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "exams/paper/YCExamModel.h"
#include "exams/views/YCTitleView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class YCConfirmTestView;
namespace net {
class FileDownload;
}
namespace ui {
class Hint;
class ProgressHUD;
class TableView;
} // namespace ui

// The test papers of one exam book. A paper's package is fetched into Documents/<examId>.zip (first as
// "<examId>.zip.part", renamed only when the whole body arrived), one at a time, with the row's ring showing
// the progress; a downloaded paper opens (unpacked once, checked, read), is confirmed in a dialog and leads
// to the earphone check (exam type 1) or the microphone check. Opened by the exam-book list with
// {"examType", "bookId", "fromPage": "Test"} and by the homework hub with "fromPage" "Result_loading" (start
// the download of the homework's paper) or "Result_loaded" (open it), "homeworkType" and "otherHomeworkId".
class YCPaperListViewController : public ui::ViewController,
                                  public RequestManagerDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public YCTitleViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    using Parameter = std::map<std::string, std::string>;
    static constexpr int kLeaveAlertTag = 1;

    YCPaperListViewController();
    ~YCPaperListViewController() override;

    void setParameter(Parameter parameter) { parameter_ = std::move(parameter); }
    const Parameter& parameter() const { return parameter_; }

    const nlohmann::json& papersArray() const { return papers_; }
    std::optional<ui::IndexPath> downLoadIndex() const { return downLoadIndex_; }
    bool isRequestingUrl() const { return isRequestingUrl_; }
    bool isDownloading() const { return isDownloading_; }
    double alertForProgress() const { return alertForProgress_; }
    const std::shared_ptr<YCExamModel>& examModel() const { return examModel_; }
    ui::TableView& tableView() { return view(), *table_; }
    YCConfirmTestView& confirmTestView() { return view(), *confirm_; }
    bool isConfirmShown() const;

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void YCTitleViewBackButtonClick() override;
    void alertClickedButton(ui::AlertView& alert, int index) override;

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(papers_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override { return 54; }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView&, ui::IndexPath path) override;
    void commitEditing(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<YCPaperListViewController> self();
    std::string examIdAt(int row) const;
    // The package path of a row, or nothing when its exam id is not one plain path component.
    std::optional<std::filesystem::path> zipAt(int row) const;
    bool isDownloaded(int row) const;
    void showHud(const std::string& text);
    void hideHud();
    void selectHomework();
    void downloadTapped(ui::IndexPath path);
    void loadExamUrl(ui::IndexPath path);
    void startDownload(const std::string& url, const std::string& examId);
    void downloadProgress(std::int64_t inFile, std::int64_t expected);
    void downloadFinished(const std::filesystem::path& part, const std::string& examId);
    void downloadFailed();
    void requestCancel();
    void reloadCurrentRow();
    void parserExamWithIndexPath(ui::IndexPath path);
    void confirmDone(const ui::UserInfo& userInfo);
    void showConfirm(bool shown);
    // Takes "开始下载" off the screen: it gives way to the question that follows and never outlives its download.
    void dismissStartHint();
    void leave();

    Parameter parameter_;
    nlohmann::json papers_ = nlohmann::json::array();
    std::optional<ui::IndexPath> downLoadIndex_;
    bool isRequestingUrl_ = false;
    bool isDownloading_ = false;
    double alertForProgress_ = 0;
    std::string requestedExamId_;
    std::filesystem::path partFile_;
    std::shared_ptr<net::FileDownload> download_;
    std::shared_ptr<YCExamModel> examModel_;
    std::shared_ptr<YCTitleView> titleView_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<YCConfirmTestView> confirm_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    std::weak_ptr<ui::Hint> startHint_;
};
