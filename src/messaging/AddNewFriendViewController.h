#pragma once

#include "messaging/AddNewFriendTableViewCellDelegate.h"
#include "messaging/MessagingListViewController.h"
#include "platform/ui/TextFieldDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

struct NoticeRecord;
namespace ui {
class TextField;
}

// Finding friends: the pupil's classmates (request 62) under the fold header "同学", or the people a search
// finds (request 68, started by the search button only). Each row shows whether the person is a friend
// already, has this pupil's request open, or can be asked; asking someone whose own request to this pupil
// is still untreated leads to the request list instead.
class AddNewFriendViewController : public MessagingListViewController,
                                   public ui::TextFieldDelegate,
                                   public AddNewFriendTableViewCellDelegate {
public:
    static constexpr int kStudentsHeaderTag = 10, kTeachersHeaderTag = 11;

    AddNewFriendViewController();
    ~AddNewFriendViewController() override;

    bool isSearching() const { return isSearching_; }
    bool isStudentShow() const { return isStudentShow_; }
    const nlohmann::json& studentsArray() const { return studentsArray_; }
    const nlohmann::json& searchResults() const { return searchResults_; }
    ui::TextField& searchTextField() { return view(), *searchTextField_; }

    void searchAction();
    void headBtnClick(int tag);
    // The person record as a row: with "isSend" true when this pupil's request to them is open.
    nlohmann::json getDictionaryByDic(const nlohmann::json& person) const;
    // The stored request of that applicant for the signed-in IM user, or null.
    const NoticeRecord* loadDataSourceFromLocalDB(const std::string& applicant) const;
    void setNullDataViewShow();

    void addNewFriendAtIndexPath(ui::IndexPath path) override;

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override { (void)table, (void)path; }

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void reloadButtonClicked() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // The search button, and the classmates asked for again.
    void refreshAtAppearance() override;

private:
    std::shared_ptr<AddNewFriendViewController> self();
    std::shared_ptr<ui::View> rightView();
    const nlohmann::json& shownList() const;
    void leaveSearchWhenEmpty(const ui::TextField& field);
    void loadClassmates();

    nlohmann::json studentsArray_ = nlohmann::json::array();
    nlohmann::json teachersArray_ = nlohmann::json::array();
    nlohmann::json searchResults_ = nlohmann::json::array();
    bool isStudentShow_ = true, isTeacherShow_ = true, isSearching_ = false;
    std::shared_ptr<ui::TextField> searchTextField_;
};
