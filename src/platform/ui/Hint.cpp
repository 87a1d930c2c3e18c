/*
 * Shows a short message centred in a host view and removes it after a delay, while keeping a log
 * of the texts. Two function-level lists hold the state: the logged texts, and weak references to
 * hints, from which visibleHints() picks those still attached to a view.
 */
#include "platform/ui/Hint.h"

#include "platform/ui/Application.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
std::vector<std::string>& logged()
{
    static std::vector<std::string> texts;
    return texts;
}
std::vector<std::weak_ptr<Hint>>& onScreen()
{
    static std::vector<std::weak_ptr<Hint>> hints;
    return hints;
}
} // namespace

Hint::Hint(std::string text) : Label({}, std::move(text))
{
    setFont(KitTypeSizes::hint());
    setTextColor(Color::whiteColor());
    setBackgroundColor(Color::white(0, 0.75));
    setTextAlignment(TextAlignment::Center);
    setNumberOfLines(0);
    setTextInsets({8, 12, 8, 12});
    layer().cornerRadius = 6;
    setClipsToBounds(true);
}

std::shared_ptr<Hint> Hint::show(const std::string& text, double duration, View* host)
{
    // Each call adds one text, so dropping the oldest at the limit keeps the log at 64 or fewer.
    if (logged().size() == kLogKept) logged().erase(logged().begin());
    logged().push_back(text);
    if (!host) host = Application::shared().topmostWindow();
    // One hint at a time: a new one takes the place of any still showing, never stacks over it.
    for (Hint* earlier : visibleHints())
        earlier->removeFromSuperview();
    auto hint = std::shared_ptr<Hint>(new Hint(text));
    if (host) {
        // Leaves 56 points of the host's width free: a host 320 wide offers the hint 264.
        const Rect b = host->bounds();
        // The text is measured inside the insets it is drawn in.
        const Size s = hint->sizeThatFits({b.width() - 56, 0});
        hint->setFrame({(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height});
        host->addSubview(hint);
    }
    // Drops hints that are gone or detached. The expired() test must come first, because lock()
    // would give null for such an entry.
    std::erase_if(onScreen(), [](const auto& w) { return w.expired() || !w.lock()->superview(); });
    onScreen().push_back(hint);
    // The closure owns the hint, so it lives until the delay ends even if a newer hint has
    // replaced it. With no host it is logged but never attached here.
    mainclock::after(duration, [hint] { hint->removeFromSuperview(); });
    return hint;
}

const std::vector<std::string>& Hint::log() { return logged(); }

void Hint::clearLog() { logged().clear(); }

std::vector<Hint*> Hint::visibleHints()
{
    std::vector<Hint*> list;
    for (const auto& w : onScreen())
        if (auto h = w.lock(); h && h->superview()) list.push_back(h.get());
    return list;
}

} // namespace ui
