#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "core/vocabulary/ErrorWord.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The wrong-word review: the words the pupil answered wrongly, each with its meaning and its example (the word
// in red), and buttons that put one word or all of them into the notebook. Kind 0 lists the wrong words of the
// current word list (request 49), kind 1 those of one round by their ids (request 50).
class ErrorReviewViewController : public ui::ViewController,
                                  public RequestManagerDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    static constexpr int kRetryAlertTag = 210;

    // What a request 52 of this screen added: one word (by its id) or all words not yet added.
    struct NotepadAddition {
        bool all = false;
        std::string wordId;
    };

    ErrorReviewViewController();
    ErrorReviewViewController(int errorType, std::string errorIds);
    ~ErrorReviewViewController() override;

    int errorType() const { return errorType_; }
    const std::string& errorIds() const { return errorIds_; }
    const std::optional<std::vector<ErrorWord>>& wordsArray() const { return wordsArray_; }
    bool isAddAll() const { return isAddAll_; }
    ui::TableView& tableView() { return view(), *tableView_; }
    ui::Button& addAllButton() { return view(), *addAllButton_; }

    // The row's add button was tapped.
    void addWord(ui::Button& sender);
    void addAllAction();

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;

    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ErrorReviewViewController> self();
    void load();
    void showHud(const std::string& label);
    void hideHud();
    void wordsArrived(const RequestObject& result);
    void addFinished(const NotepadAddition& addition);
    void addFailed(const NotepadAddition& addition, const RequestErrorPtr& error);
    void noWordDisplay();

    int errorType_ = 0;
    std::string errorIds_;
    std::optional<std::vector<ErrorWord>> wordsArray_;
    bool isAddAll_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> addAllButton_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
