#include "platform/ui/Button.h"

namespace ui {

Button::Button(Rect frame, Type type) : Control(frame), type_(type)
{
    titleLabel_.setFont(Font::system(type == Type::System ? 15 : 18));
    titleLabel_.setTextAlignment(TextAlignment::Center);
}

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

std::string Button::describe() const
{
    const auto img = currentImage();
    return "Button \"" + currentTitle() + "\"" + (img ? " image \"" + img->name + "\"" : std::string());
}

} // namespace ui
