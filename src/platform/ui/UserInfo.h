#pragma once

#include <any>
#include <map>
#include <string>

namespace ui {

// Named values travelling with an event or a modal panel.
using UserInfo = std::map<std::string, std::any>;

} // namespace ui
