/*
 * Pages through a list of picture files and draws the current one with its page label. Changes to
 * the list or the index pass through show() once the view is loaded; before that they just update
 * the state, and loadView() draws it at its end. Closing runs through ModalExit, with closing_
 * holding off repeats until the view appears again.
 */
#include "platform/ui/PhotoBrowserViewController.h"

#include "platform/ui/Device.h"
#include "platform/ui/ModalExit.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace ui {

namespace {

constexpr const char* kFileScheme = "file://";

std::string fileOf(const std::string& photo)
{
    return photo.rfind(kFileScheme, 0) == 0 ? photo.substr(std::char_traits<char>::length(kFileScheme)) : photo;
}

} // namespace

PhotoBrowserViewController::PhotoBrowserViewController(std::vector<std::string> photos, std::size_t start)
{
    setPhotos(std::move(photos), start);
}

void PhotoBrowserViewController::setPhotos(std::vector<std::string> photos, std::size_t start)
{
    photos_.clear();
    for (auto& photo : photos) photos_.push_back(fileOf(photo));
    // With three photos a start of 7 becomes 2. The empty list is handled first because size() - 1
    // would wrap around to a huge index.
    current_ = photos_.empty() ? 0 : std::min(start, photos_.size() - 1);
    // photo_ and page_ are null until loadView() has made them.
    if (isViewLoaded()) show();
}

std::string PhotoBrowserViewController::currentPhoto() const
{
    return photos_.empty() ? std::string() : photos_[current_];
}

void PhotoBrowserViewController::loadView()
{
    const Size screen = Device::current().screenSize();
    auto root = make<View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::black());
    photo_ = make<ImageView>(root->bounds());
    photo_->setName("photo");
    photo_->setContentMode(ContentMode::AspectFit);
    photo_->setClipsToBounds(true);
    root->addSubview(photo_);
    page_ = make<Label>(Rect{0, screen.height - 44, screen.width, 24});
    page_->setName("pageLabel");
    page_->setFont(Font::system(15));
    page_->setTextColor(Color::whiteColor());
    page_->setTextAlignment(TextAlignment::Center);
    root->addSubview(page_);
    root->addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(
        SwipeGestureRecognizer::Direction::Left, [this](GestureRecognizer&) { showNext(); }));
    root->addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(
        SwipeGestureRecognizer::Direction::Right, [this](GestureRecognizer&) { showPrevious(); }));
    root->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { close(); }));
    setView(root);
    show();
}

// Rearms close(), so one browser can be presented and closed again.
void PhotoBrowserViewController::viewWillAppear(bool) { closing_ = false; }

void PhotoBrowserViewController::show()
{
    const std::string photo = currentPhoto();
    photo_->setImage(photo.empty() ? std::nullopt : std::optional<Image>(Image::fromFile(photo)));
    page_->setHidden(photos_.size() < 2);
    // Without photos this reads "1 / 0", which stays unseen because the label is hidden below two
    // photos.
    page_->setText(std::to_string(current_ + 1) + " / " + std::to_string(photos_.size()));
}

bool PhotoBrowserViewController::showNext()
{
    // Adding to the index rather than subtracting from the size keeps the test right for an empty
    // list: 1 >= 0 stops here.
    if (current_ + 1 >= photos_.size()) return false;
    ++current_;
    if (isViewLoaded()) show();
    return true;
}

bool PhotoBrowserViewController::showPrevious()
{
    if (current_ == 0) return false;
    --current_;
    if (isViewLoaded()) show();
    return true;
}

void PhotoBrowserViewController::close()
{
    if (closing_) return;
    closing_ = true;
    // The completion holds self, which keeps the browser and its handler alive until the dismissal
    // has ended, even if the presenter lets go earlier.
    auto self = shared_from_this();
    ModalExit::dismiss(*this, true, [self, this] {
        if (closed_) closed_();
    });
}

} // namespace ui
