#pragma once

#include "host/qt/TextBlock.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>

namespace qthost {

// The laid-out text of each plain label painted, kept with everything it was laid out from (text, fonts, colour,
// alignment, lines, line-break mode and box), so that a frame showing a label unchanged neither converts, styles
// nor looks its text up again. Labels of styled text are laid out each time. The table is per thread and
// emptied whole when it grows past a bound; a label gone leaves an entry that only its very inputs would match.
class LabelBlocks {
public:
    using Make = std::function<std::shared_ptr<const TextBlock>()>;
    // The block of `label` laid out in `box`: the one kept when nothing it was made from changed, else `make()`.
    static std::shared_ptr<const TextBlock> block(const ui::Label& label, const ui::Rect& box, const Make& make);
};

} // namespace qthost
