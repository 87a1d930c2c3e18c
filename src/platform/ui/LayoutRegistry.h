#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class ViewController;

// Screen layouts by name, in place of layout files: a builder makes the view tree for its controller,
// names the outlets (View::setName) and connects buttons to the controller's actions by name.
class LayoutRegistry {
public:
    using Builder = std::function<std::shared_ptr<View>(ViewController&)>;

    static LayoutRegistry& shared();

    void add(const std::string& name, Builder builder);
    bool contains(const std::string& name) const { return builders_.count(name) != 0; }
    // The view tree of the named layout, or nullptr when no layout has that name.
    std::shared_ptr<View> build(const std::string& name, ViewController& owner) const;

    // The layout name for the current device: base + tabletSuffix on tablets, + tallPhoneSuffix on
    // 640×1136-pixel phones, + otherPhoneSuffix on other phones.
    static std::string variant(const std::string& base, const std::string& tabletSuffix,
                               const std::string& tallPhoneSuffix, const std::string& otherPhoneSuffix);

private:
    std::map<std::string, Builder> builders_;
};

} // namespace ui
