#pragma once

namespace ui {

enum class TextAlignment { Left, Center, Right };

} // namespace ui
