/*
 * Plays one movie in a full-screen view and closes itself. The constructor prepares the player,
 * viewWillAppear() connects the delegate and viewDidAppear() starts playback; the movie's normal
 * end and the button then meet in close(). The player may be null, in which case the failure label
 * appears instead.
 */
#include "platform/ui/MoviePlayerViewController.h"

#include "platform/foundation/Log.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Device.h"
#include "platform/ui/ModalExit.h"

namespace ui {

// url_ is declared before player_, so it is already set when the player is made from it.
MoviePlayerViewController::MoviePlayerViewController(std::string url)
    : url_(std::move(url)), player_(media::MediaDevices::current()->makeMoviePlayer(url_))
{
    if (player_) player_->prepareToPlay();
}

MoviePlayerViewController::~MoviePlayerViewController()
{
    if (!player_) return;
    // Detached first, so that stop() has no delegate to report to while the screen is being
    // destroyed.
    player_->setDelegate({});
    player_->stop();
}

void MoviePlayerViewController::loadView()
{
    const Size screen = Device::current().screenSize();
    auto root = make<View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::black());
    movie_ = make<MovieView>(root->bounds());
    movie_->setName("movieView");
    movie_->setPlayer(player_);
    root->addSubview(movie_);
    failure_ = make<Label>(Rect{20, screen.height / 2 - 20, screen.width - 40, 40}, kCannotPlay);
    failure_->setTextColor(Color::white(0.8));
    failure_->setTextAlignment(TextAlignment::Center);
    failure_->setHidden(true);
    root->addSubview(failure_);
    done_ = make<Button>(Rect{screen.width - 70, 12, 60, 32});
    done_->setName("doneButton");
    done_->setTitle("完成");
    done_->setTitleColor(Color::whiteColor());
    done_->setBackgroundColor(Color::white(0.25, 0.8));
    done_->layer().cornerRadius = 4;
    done_->layer().borderWidth = 1;
    done_->layer().borderColor = Color::white(0.6);
    done_->addTarget([this](Control&) { done(); }, TouchUpInside);
    root->addSubview(done_);
    setView(root);
}

void MoviePlayerViewController::viewWillAppear(bool)
{
    // shared_from_this() needs an owning shared_ptr, which does not exist yet in the constructor,
    // so the delegate is set here.
    if (player_) player_->setDelegate(std::static_pointer_cast<MoviePlayerViewController>(shared_from_this()));
}

void MoviePlayerViewController::viewDidAppear(bool)
{
    if (!player_) {
        failure_->setHidden(false);
        return;
    }
    if (!closing_) player_->play();
}

void MoviePlayerViewController::moviePlayerDidFinish(media::MoviePlayer&, const std::string& error)
{
    if (error.empty()) {
        close();
        return;
    }
    fnd::Log::warning("movie", "cannot play the movie: " + error);
    failure_->setHidden(false);
}

void MoviePlayerViewController::done() { close(); }

void MoviePlayerViewController::close()
{
    // The button and the end of the movie can both arrive; only the first closes the screen.
    if (closing_) return;
    closing_ = true;
    if (player_) {
        player_->setDelegate({});
        player_->stop();
    }
    // Holds the screen until the finish handler has run, since the dismissal may drop the last
    // other reference.
    auto self = shared_from_this();
    ModalExit::dismiss(*this, true, [self, this] {
        if (finished_) finished_();
    });
}

} // namespace ui
