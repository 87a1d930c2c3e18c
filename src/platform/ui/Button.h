#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextAlignment.h"

#include <map>
#include <optional>
#include <string>

namespace ui {

// A control with a title, title colour, image and background image per state, content insets and the content's
// horizontal alignment. A state without its own value falls back to Normal.
class Button : public Control {
public:
    enum class Type { Custom, System };
    // Where the picture and the title, side by side, stand across the content.
    enum class ContentAlignment { Center, Left, Right };
    // Where the picture and the title are drawn in the bounds, each already inside its own insets, and how the
    // title's lines align in their frame.
    struct ContentFrames {
        Rect image;
        Rect title;
        TextAlignment titleAlignment = TextAlignment::Left;
    };

    explicit Button(Rect frame = {}, Type type = Type::Custom);

    void setTitle(std::string title, unsigned state = Normal) { titles_[state] = std::move(title); }
    void setTitleColor(Color color, unsigned state = Normal) { titleColors_[state] = color; }
    void setImage(std::optional<Image> image, unsigned state = Normal) { set(images_, state, std::move(image)); }
    void setBackgroundImage(std::optional<Image> image, unsigned state = Normal)
    {
        set(backgrounds_, state, std::move(image));
    }
    std::string title(unsigned state) const;
    Color titleColor(unsigned state) const;
    std::optional<Image> image(unsigned state) const;
    std::optional<Image> backgroundImage(unsigned state) const;

    // The values for the current state.
    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    std::optional<Image> currentImage() const { return image(state()); }
    std::optional<Image> currentBackgroundImage() const { return backgroundImage(state()); }
    bool hasTitle() const { return !currentTitle().empty(); }
    // Whether a title colour or picture was set for exactly this state; a disabled button without its own
    // looks dims the Normal ones.
    bool hasOwnTitleColor(unsigned state) const { return titleColors_.count(state) > 0; }
    bool hasOwnImage(unsigned state) const { return images_.count(state) > 0; }

    // The title's font, alignment and lines.
    Label& titleLabel() { return titleLabel_; }
    const Label& titleLabel() const { return titleLabel_; }
    EdgeInsets contentEdgeInsets, titleEdgeInsets, imageEdgeInsets;
    ContentAlignment contentHorizontalAlignment = ContentAlignment::Center;
    // The layout of the current picture and title, for a picture `imageWidth` points wide (0 without one) and
    // the title measured by the installed font metrics. Picture left of title, the pair placed by the content
    // alignment; a lone picture or title in the middle takes the whole content (the title then aligns as its
    // label says, a resizable picture stretches over it).
    ContentFrames contentFrames(double imageWidth) const;
    // The same with the picture measured by the image catalogue.
    ContentFrames contentFrames() const;
    Type buttonType() const { return type_; }

    std::string describe() const override;

private:
    template <class Map, class Value>
    static void set(Map& map, unsigned state, Value value)
    {
        if (value) map[state] = *value;
        else map.erase(state);
    }
    // Where a pair `width` points wide starts in the content `box`.
    double pairLeft(const Rect& box, double width) const;
    template <class Map>
    static const typename Map::mapped_type* lookup(const Map& map, unsigned state);

    Type type_;
    Label titleLabel_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgrounds_;
};

} // namespace ui
