/*
 * Files each block under its label's address, next to a snapshot of the inputs; a lookup counts
 * only when that snapshot equals the present one, and otherwise the new block overwrites the
 * entry.
 */
#include "host/qt/LabelBlocks.h"

#include <string>
#include <unordered_map>

namespace qthost {

namespace {
constexpr std::size_t kKeptLabels = 512;

struct LabelInputs {
    std::string text;
    ui::Font font, effectiveFont;
    ui::Color color;
    ui::TextAlignment alignment;
    int lines;
    ui::LineBreakMode mode;
    ui::Size box;
    bool operator==(const LabelInputs&) const = default;
};

struct KeptLabel {
    LabelInputs inputs;
    std::shared_ptr<const TextBlock> block;
};
} // namespace

std::shared_ptr<const TextBlock> LabelBlocks::block(const ui::Label& label, const ui::Rect& box, const Make& make)
{
    if (label.attributedText()) return make();
    thread_local std::unordered_map<const ui::Label*, KeptLabel> kept;
    LabelInputs inputs{label.text(),          label.font(),  label.effectiveFont(),  label.textColor(),
                  label.textAlignment(), label.numberOfLines(), label.lineBreakMode(), box.size};
    if (const auto found = kept.find(&label); found != kept.end() && found->second.inputs == inputs)
        return found->second.block;
    auto made = make();
    // Only a label without an entry can trigger the clearing, so remaking a known label's block
    // leaves the others in place. Blocks still held by callers outlive it through their shared
    // pointers.
    if (kept.size() >= kKeptLabels && !kept.contains(&label)) kept.clear();
    kept[&label] = KeptLabel{std::move(inputs), made};
    return made;
}

} // namespace qthost
