#pragma once

namespace ui {

class View;

// The view a touch inside a table or collection cell goes to: the hit view when it (or a view between it
// and the cell) is a control or has gesture recognisers, as an inner table does, so those see the touch
// (one they leave unhandled still passes up to the cell); else the cell itself.
View* cellTouchTarget(View& cell, View* hit);

} // namespace ui
