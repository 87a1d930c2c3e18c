/*
 * Stores a button's looks per control state and works out where picture and title go. Each getter
 * asks lookup() for the best match in its own map, and the title and picture for the current state
 * feed the layout. contentFrames() divides the inset content box between the two, places the pair
 * through pairLeft(), and takes each part's own insets off last.
 */
#include "platform/ui/Button.h"

#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageCatalog.h"

#include <algorithm>

namespace ui {

Button::Button(Rect frame, Type type) : Control(frame), type_(type)
{
    titleLabel_.setFont(Font::system(type == Type::System ? 15 : 18));
    titleLabel_.setTextAlignment(TextAlignment::Center);
}

// Returns a pointer into the map, null when even Normal has no entry; it holds only until that
// entry is erased.
template <class Map>
const typename Map::mapped_type* Button::lookup(const Map& map, unsigned state)
{
    // The exact state, then without highlight, then Normal.
    for (unsigned s : {state, state & ~unsigned(Highlighted), unsigned(Normal)}) {
        auto it = map.find(s);
        if (it != map.end()) return &it->second;
    }
    return nullptr;
}

std::string Button::title(unsigned state) const
{
    const auto* t = lookup(titles_, state);
    return t ? *t : std::string();
}

Color Button::titleColor(unsigned state) const
{
    if (const auto* c = lookup(titleColors_, state)) return *c;
    // Reached only when neither the state nor its fallbacks have a colour.
    return type_ == Type::System ? Color::blue() : Color::whiteColor();
}

std::optional<Image> Button::image(unsigned state) const
{
    const auto* i = lookup(images_, state);
    return i ? std::optional<Image>(*i) : std::nullopt;
}

std::optional<Image> Button::backgroundImage(unsigned state) const
{
    const auto* i = lookup(backgrounds_, state);
    return i ? std::optional<Image>(*i) : std::nullopt;
}

Button::ContentFrames Button::contentFrames(double imageWidth) const
{
    const Rect box = bounds().insetBy(contentEdgeInsets);
    // The title's box takes its insets besides the text, so an inset moves the title rather than cutting it;
    // the picture keeps its width and the title gets what is left.
    const double titleWidth = hasTitle() ? std::min(FontMetrics::shared().widthOf(currentTitle(), titleLabel_.font())
                                                        + 1 + titleEdgeInsets.left + titleEdgeInsets.right,
                                                    std::max(0.0, box.width() - imageWidth))
                                         : 0;
    const bool both = imageWidth > 0 && titleWidth > 0;
    ContentFrames frames{box, box, titleLabel_.textAlignment()};
    if (both || contentHorizontalAlignment != ContentAlignment::Center) {
        // With a 100-point box, a 20-point picture and a 40-point title, centred and without
        // insets, the pair starts at 20: picture 20 to 40, title 40 to 80.
        const double left = pairLeft(box, imageWidth + titleWidth);
        frames = {{left, box.minY(), imageWidth, box.height()},
                  {left + imageWidth, box.minY(), titleWidth, box.height()},
                  TextAlignment::Left};
    }
    // Insets come off after placement, and a missing part gets an empty frame instead of the box
    // assigned above.
    frames.image = currentImage() ? frames.image.insetBy(imageEdgeInsets) : Rect{};
    frames.title = hasTitle() ? frames.title.insetBy(titleEdgeInsets) : Rect{};
    return frames;
}

Button::ContentFrames Button::contentFrames() const
{
    const auto image = currentImage();
    // A width of 0 tells the layout there is no picture beside the title, so a lone centred title
    // can take the whole box.
    return contentFrames(image ? ImageCatalog::shared().sizeOf(*image).width : 0);
}

double Button::pairLeft(const Rect& box, double width) const
{
    switch (contentHorizontalAlignment) {
    case ContentAlignment::Left: return box.minX();
    case ContentAlignment::Right: return box.maxX() - width;
    default: return box.midX() - width / 2;
    }
}

std::string Button::describe() const
{
    const auto img = currentImage();
    return "Button \"" + currentTitle() + "\"" + (img ? " image \"" + img->name + "\"" : std::string());
}

} // namespace ui
