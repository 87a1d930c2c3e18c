/*
 * Covers the whole screen with a translucent shadow and an explanatory picture, until a tap on the
 * shadow takes it away.
 */
#include "vocabulary/WordsIntroduction.h"

#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "vocabulary/VocabularyViews.h"

WordsIntroduction::WordsIntroduction() : ui::View(ui::Rect{{0, 0}, ui::Device::current().screenSize()})
{
    setName("WordsIntroduction");
    setBackgroundColor(ui::Color::clear());
    auto shadow = std::make_shared<ui::View>(bounds());
    shadow->setName("shadow");
    shadow->setBackgroundColor(ui::Color::rgb(128, 128, 128));
    shadow->setAlpha(0.8);
    shadow->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hide(); }));
    addSubview(shadow);
    const double w = VocabularyViews::size(580, 290), h = VocabularyViews::size(340, 170);
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{(bounds().size.width - w) / 2, VocabularyViews::size(80, 64), w, h},
                                                   ui::Image::named("words_introdution"));
    addSubview(picture);
}

void WordsIntroduction::hide()
{
    // The superview may hold the last reference, and hide() runs inside the shadow's tap handler.
    // This keeps the view alive until the method returns. The view must therefore be owned by a
    // shared_ptr.
    auto keep = shared_from_this();
    removeFromSuperview();
}
