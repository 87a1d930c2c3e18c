#pragma once

#include "cardscan/screens/CardKeyStore.h"
#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CardAnswerInfo;
class OtherHomeworkInfo;
class Result;
namespace ui {
class Button;
class Label;
class TableView;
}

// The scanned card: the pupil number (checked against the pupil's own id) and the answers; on the pupil's
// confirmation the answers are scored against the key of the scanned homework, kept as a card Result and sent
// (request 30); afterwards the key's answers, right ones green and wrong ones red, and the score. "完成" goes
// back to a new homework hub on its website tab, "重新扫描" back to the camera.
class ScanResultController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate,
                             public RequestManagerDelegate {
public:
    static constexpr const char* kOtherHomeworkNoti = "OtherHomeworkNoti";
    static constexpr int kSubmitted = 10;
    // The wrong column's text for a title left blank on the card.
    static constexpr const char* kBlankAnswer = "未答";

    ScanResultController();
    ~ScanResultController() override;

    void setExamCardNumber(std::string number) { examCardNumber_ = std::move(number); }
    void setAnswerDatas(std::vector<std::string> answers) { answerDatas_ = std::move(answers); }
    // The homework scanned and the key fetched for it (nothing when none came yet).
    void setScanned(std::shared_ptr<OtherHomeworkInfo> homework, std::optional<CardKeyStore::Entry> key);

    const std::vector<std::string>& datas() const { return datas_; }
    std::int64_t totalScore() const { return totalScore_; }
    std::int64_t submitanswerType() const { return submitanswerType_; }
    const std::shared_ptr<Result>& result() const { return result_; }
    ui::Button& submitAnswerButton() { return view(), *submitAnswerButton_; }
    ui::Label& scanScoreLabel() { return view(), *scanScoreLabel_; }
    ui::TableView& scanTableView() { return view(), *scanTableView_; }

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void alertClickedButton(ui::AlertView& alert, int index) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum AlertTag { kConfirmTag = 1, kRetryTag = 2 };
    std::shared_ptr<ScanResultController> self();
    void addHeaderAndButtons(ui::View& root, double top, double bottom);
    void checkNumber();
    void submitAnswer();
    void scoreAndSend();
    void showSubmitted();
    void showFailed(const RequestErrorPtr& error);
    void cameraAction();
    void confirmAction();

    std::string examCardNumber_;
    std::vector<std::string> answerDatas_;
    std::shared_ptr<OtherHomeworkInfo> homework_;
    std::optional<CardKeyStore::Entry> given_;
    std::shared_ptr<CardAnswerInfo> key_;
    std::vector<std::string> datas_;
    std::vector<std::string> scored_;  // the scanned answer of each title
    std::int64_t totalScore_ = 0;
    std::int64_t submitanswerType_ = 0;
    bool submittedTyep_ = false;
    std::shared_ptr<Result> result_;
    std::shared_ptr<ui::Label> identityLabel_, rightLabel_, errorLabel_, standardAnswerLabel_, answerLabel_,
        scanScoreLabel_, scoreLabel_;
    std::shared_ptr<ui::Button> scanButton_, submitAnswerButton_, confirmButton_;
    std::shared_ptr<ui::TableView> scanTableView_;
};
