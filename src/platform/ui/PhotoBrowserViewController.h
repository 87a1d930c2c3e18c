#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The photo browser: one picture at a time over the whole screen, fitted on black, with "n / count" below
// while there is more than one. A swipe to the left shows the next picture, to the right the one before
// (the ends stay where they are); a tap closes the browser.
//
// Present it with picture files (plain paths or "file://" URLs; the caller downloads pictures first):
//
//     auto browser = std::make_shared<ui::PhotoBrowserViewController>(std::vector<std::string>{path});
//     presentViewController(browser, false);
//
// It dismisses itself on the tap and then calls the close handler, when one is set. One browser may be shown
// again and again: `setPhotos` replaces its pictures before the next showing.
class PhotoBrowserViewController : public ViewController {
public:
    explicit PhotoBrowserViewController(std::vector<std::string> photos = {}, std::size_t start = 0);

    // Replaces the pictures and shows the one at `start` (the last one when `start` is beyond the end).
    void setPhotos(std::vector<std::string> photos, std::size_t start = 0);
    const std::vector<std::string>& photos() const { return photos_; }
    std::size_t currentIndex() const { return current_; }
    // The file of the picture on show; empty without pictures.
    std::string currentPhoto() const;
    void setCloseHandler(std::function<void()> closed) { closed_ = std::move(closed); }

    // What the swipes and the tap do; the moves are false at the ends.
    bool showNext();
    bool showPrevious();
    void close();

    ImageView& photoView() { return view(), *photo_; }
    Label& pageLabel() { return view(), *page_; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void show();

    std::vector<std::string> photos_;
    std::size_t current_ = 0;
    std::function<void()> closed_;
    std::shared_ptr<ImageView> photo_;
    std::shared_ptr<Label> page_;
    bool closing_ = false;
};

} // namespace ui
