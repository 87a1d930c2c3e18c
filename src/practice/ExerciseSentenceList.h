#pragma once

#include "practice/SentenceListPort.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Sentence;
class SentenceResult;
class SentenceTableCell;

namespace practice {

struct ExerciseState;

// The follow-read screen's sentence list: one row per sentence, the current one taller with the
// controls below its text; a scored sentence shows its coloured words and score. A tap picks the
// sentence in the manual modes, leaves a running play-all, and is refused in the automatic modes.
class ExerciseSentenceList : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit ExerciseSentenceList(SentenceListPort& screen) : screen_(screen), shared_(screen.shared()) {}

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    void chooseSentence(int row);
    std::int64_t shownSentenceRow() const;
    void refreshTableViewCell(SentenceTableCell& cell, int row);
    void refreshTexts(SentenceTableCell& cell, const Sentence& sentence, const SentenceResult* stored, bool current);
    void placeTranslation(SentenceTableCell& cell, const Sentence& sentence);
    void attachControls(SentenceTableCell& cell, bool scored);
    double measure(const std::string& text, bool sentence) const;

    SentenceListPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
