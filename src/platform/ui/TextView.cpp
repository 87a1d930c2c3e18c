/*
 * Measures a multi-line input's content and forwards the editing hooks of TextInput to a weakly
 * held delegate. Without a living delegate every question is answered with yes and the reports to
 * it are skipped.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/FontMetrics.h"

#include <algorithm>
#include <sstream>

namespace ui {

double TextView::contentHeight() const
{
    const double width = bounds().width() - textContainerInset.left - textContainerInset.right;
    const FontMetrics& metrics = FontMetrics::shared();
    double height = 0;
    std::istringstream lines(text());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // A blank line is measured as a space so that it keeps its height, and the width is at
        // least 1 for a view not yet sized.
        height += metrics.sizeOf(line.empty() ? " " : line, font, std::max(1.0, width)).height;
        ++count;
    }
    // getline() yields no line after a final "\n": "a\n" gives only "a", and the empty line
    // holding the caret is added here, as is the single line of an empty text.
    if (count == 0 || (!text().empty() && text().back() == '\n')) height += metrics.lineHeight(font);
    return height + textContainerInset.top + textContainerInset.bottom;
}

double TextView::fittingHeight(int minLines, int maxLines) const
{
    const double line = FontMetrics::shared().lineHeight(font);
    const double insets = textContainerInset.top + textContainerInset.bottom;
    // minLines must not exceed maxLines, as std::clamp requires ordered bounds.
    return std::clamp(contentHeight(), minLines * line + insets, maxLines * line + insets);
}

bool TextView::askShouldBegin()
{
    auto d = delegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::askShouldEnd()
{
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(*this);
}

bool TextView::askShouldChange(TextRange range, const std::string& text)
{
    auto d = delegate();
    return !d || d->textViewShouldChangeText(*this, range, text);
}

void TextView::notifyDidBegin()
{
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
}

void TextView::notifyDidEnd()
{
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
}

void TextView::notifyDidChange()
{
    if (auto d = delegate()) d->textViewDidChange(*this);
    // Posted after the delegate has been told, and also when there is none.
    fnd::NotificationCenter::defaultCenter().post(notifications::kTextViewTextDidChange, this);
}

void TextView::notifySelectionChange()
{
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

} // namespace ui
