/*
 * Hands out one pasteboard for the whole process, built on the first call.
 */
#include "platform/ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    static Pasteboard board;
    return board;
}

} // namespace ui
