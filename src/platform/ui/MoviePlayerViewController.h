#pragma once

#include "platform/media/MoviePlayer.h"
#include "platform/media/MoviePlayerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

// The movie player screen: a movie over the whole screen in a `MovieView` and a "完成" button in the top
// right corner. The player is made and prepared with the screen and starts when the screen has appeared.
// At the end of the movie, or on "完成", the screen stops the player and closes; when the movie cannot be
// played it says kCannotPlay and stays until "完成".
//
// Present it with a movie file (or address):
//
//     auto player = std::make_shared<ui::MoviePlayerViewController>(path);
//     presentViewController(player, true);
//
// It dismisses itself and then calls the finish handler, when one is set.
class MoviePlayerViewController : public ViewController, public media::MoviePlayerDelegate {
public:
    static constexpr const char* kCannotPlay = "视频无法播放";

    explicit MoviePlayerViewController(std::string url);
    ~MoviePlayerViewController() override;

    const std::string& url() const { return url_; }
    const std::shared_ptr<media::MoviePlayer>& player() const { return player_; }
    void setFinishHandler(std::function<void()> finished) { finished_ = std::move(finished); }
    // The "完成" button's action.
    void done();

    MovieView& movieView() { return view(), *movie_; }
    Button& doneButton() { return view(), *done_; }

    void moviePlayerDidFinish(media::MoviePlayer& player, const std::string& error) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void close();

    std::string url_;
    std::shared_ptr<media::MoviePlayer> player_;
    std::function<void()> finished_;
    std::shared_ptr<MovieView> movie_;
    std::shared_ptr<Button> done_;
    std::shared_ptr<Label> failure_;
    bool closing_ = false;
};

} // namespace ui
