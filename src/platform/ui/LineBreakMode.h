#pragma once

namespace ui {

// How a label breaks and shortens text that does not fit: wrapping at words or characters (the rest is cut
// off), clipping, or ending with "…" at the head, the middle or the tail of the last line shown.
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

} // namespace ui
