#pragma once

// The work page with its comment panel against the fake school server: the work's record, its address and row
// answered, and the comments served from pages the test sets.

#include "DubbingScreenTest.h"

#include "dubbing/YCCommentCell.h"
#include "dubbing/YCFilmVoiceDetailVC.h"

#include <mutex>

namespace dubbingtest {

class WorkCommentsTest : public DubbingScreenTest {
protected:
    explicit WorkCommentsTest(const testsupport::ScreenEnvironment::Options& options = {});
    ~WorkCommentsTest() override { server().releaseStalls(); }

    // A comment (or reply) of the work by `sender`; the pupil is 42.
    static json comment(int id, long long sender = 7, const std::string& content = "好听", bool replies = false);
    static json comments(int first, int count);
    // The comment pages the server answers with (page n is pages[n - 1], later pages are empty); a failed page
    // is answered with 500.
    void setPages(std::vector<json> pages, int failedPage = 0);
    void setReplies(int parent, json replies);

    // The page of work 7 with its panel shown and the first comment page arrived.
    std::shared_ptr<YCFilmVoiceDetailVC> openPanel();
    YCFilmVoiceCommentView& panel() { return page->comments().commentView(); }
    YCInputView& bar() { return page->comments().messageInputView(); }
    YCCommentCell* cell(int section, int row = 0);
    // Waits until the server has received `count` requests of `action` and the page has settled.
    bool settleAfter(const std::string& action, std::size_t count);
    // Types `text` into a field after tapping it.
    void type(ui::TextView& field, const std::string& text);

    std::shared_ptr<YCFilmVoiceDetailVC> page;

private:
    std::mutex mutex_;
    std::vector<json> pages_;
    int failedPage_ = 0;
    std::map<std::string, json> replies_;
};

}  // namespace dubbingtest
