/*
 * Prepares a work page whose comments come from data the test hands in, and gives tests the steps
 * to open the comment panel and reach its rows. The constructor registers the server's answers;
 * the two comment handlers read the stored pages and replies anew on each request, so a test can
 * change them between requests. Handlers and setters share that data under one mutex. openPanel
 * creates the page that the panel, bar and cell helpers go through, so it has to come before them.
 */
#include "WorkCommentsTest.h"

namespace dubbingtest {

using schoolserver::SchoolServer;

WorkCommentsTest::WorkCommentsTest(const testsupport::ScreenEnvironment::Options& options)
    : DubbingScreenTest(options)
{
    reply("findDubbingRecordForPhone", {{"result", 1},
                                        {"data", {{{"id", 7}, {"cname", "电影7"}, {"userName", "韩梅梅"},
                                                   {"dubbingUserId", 900}, {"messageNum", 2}}}}});
    reply("dubbingTranscodingForPhone", {{"result", 1}, {"data", "http://127.0.0.1/7.webm"}});
    reply("queryHisVoiceForPhone", {{"result", 1}, {"data", json::array()}});
    server().setHandler("getDubbingRecordMessageForPhone", [this](const SchoolServer::Request& request) {
        std::lock_guard lock(mutex_);
        // The page number arrives as text and counts from 1, so page 2 is pages_[1]. A number past
        // the end gets an empty list with result 1, not an error. The default failedPage_ of 0
        // matches none of these pages.
        const int number = std::stoi(request.paras[2].get<std::string>());
        if (number == failedPage_)
            return SchoolServer::Reply{500, "down"};
        const json data = number >= 1 && number <= static_cast<int>(pages_.size()) ? pages_[number - 1] : json::array();
        return SchoolServer::Reply{200, json({{"result", 1}, {"data", data}}).dump()};
    });
    server().setHandler("getReplaytoMessageForPhone", [this](const SchoolServer::Request& request) {
        std::lock_guard lock(mutex_);
        const std::string parent = request.paras[0].get<std::string>();
        // The count is asked first because operator[] would add an empty entry for an unknown
        // parent.
        const json data = replies_.count(parent) ? replies_[parent] : json::array();
        return SchoolServer::Reply{200, json({{"result", 1}, {"data", data}}).dump()};
    });
    for (const char* action : {"saveCommentsForPhone", "saveReplyMessageForPhone", "deleteDubbingMessageForPhone"})
        reply(action, {{"result", 1}});
}

json WorkCommentsTest::comment(int id, long long sender, const std::string& content, bool replies)
{
    return {{"id", id},           {"senderId", sender},       {"senderName", "学生" + std::to_string(id)},
            {"classRoom", "三年级一班"}, {"content", content},        {"createTime", "2026-11-02 10:00:00"},
            {"dubbingRecoedId", 7}, {"replayto", replies ? -2 : 0}, {"isPrivacy", ""}};
}

json WorkCommentsTest::comments(int first, int count)
{
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(comment(first + i));
    return list;
}

void WorkCommentsTest::setPages(std::vector<json> pages, int failedPage)
{
    std::lock_guard lock(mutex_);
    pages_ = std::move(pages);
    failedPage_ = failedPage;
}

void WorkCommentsTest::setReplies(int parent, json replies)
{
    std::lock_guard lock(mutex_);
    replies_[std::to_string(parent)] = std::move(replies);
}

bool WorkCommentsTest::settleAfter(const std::string& action, std::size_t count)
{
    // `count` is the total since the test began, not the number of new requests, so callers add to
    // an earlier size as openPanel does.
    return waitFor([&] { return sent(action).size() >= count && driver().hud() == nullptr; });
}

std::shared_ptr<YCFilmVoiceDetailVC> WorkCommentsTest::openPanel()
{
    page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId("7");
    show(page);
    EXPECT_TRUE(waitFor([&] { return page->dataModel().has_value() && !page->requestIsProcessing() && !driver().hud(); }));
    const std::size_t before = sent("getDubbingRecordMessageForPhone").size();
    EXPECT_TRUE(driver().tap(*page->views().commentButton));
    EXPECT_TRUE(settleAfter("getDubbingRecordMessageForPhone", before + 1));
    driver().settle();
    return page;
}

YCCommentCell* WorkCommentsTest::cell(int section, int row)
{
    ui::TableView& table = panel().tableView();
    if (section >= table.numberOfSections() || row >= table.numberOfRows(section))
        return nullptr;
    // The row's bottom (where its buttons are) in sight.
    const ui::Rect rect = table.rectForRow({section, row});
    // Puts the row's bottom at the table's bottom, within the scrollable range: a bottom at 700 in
    // a table 400 high gives 300, and one at 200 gives 0.
    table.setContentOffset({0, std::max(0.0, std::min(rect.maxY() - table.bounds().height(),
                                                      table.contentSize().height - table.bounds().height()))});
    // The cells for the new offset must be laid out before one is asked for.
    table.layoutSubviews();
    return dynamic_cast<YCCommentCell*>(panel().tableView().cellForRow({section, row}));
}

void WorkCommentsTest::type(ui::TextView& field, const std::string& text)
{
    if (!field.isEditing()) {
        EXPECT_TRUE(driver().tap(field));
    }
    field.insertText(text);
}

}  // namespace dubbingtest
