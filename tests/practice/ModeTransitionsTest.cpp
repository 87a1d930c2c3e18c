/*
 * Checks the step changes of practice against text tables: a mode, a step and an event must lead
 * to the expected new step, record-state reset and calls, both at once and half a second later.
 * parse() turns a table cell into the transition it stands for, and describe() writes the
 * transition received into the failure message. One test walks the whole tables, the other asks
 * for modes and steps beyond them.
 */
#include "practice/ModeTransitions.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mode_transitions_test {

using practice::ModeTransitions;
using Call = ModeTransitions::Call;
using Event = ModeTransitions::Event;

// A cell in the notation of the mode tables: "-" the event is ignored; otherwise an optional "r:"
// (the record state is cleared first), the new step or "=" (stays), ";" and the calls now, and
// after "|" the calls 0.5 s later. Calls: S sound, P display, R stop recording, E end sentence,
// F feedback playing picture, T feedback tap, V show score.
ModeTransitions::Transition parse(std::string cell)
{
    ModeTransitions::Transition t;
    // An untouched transition has to equal what the look-up returns for an ignored event, since
    // the two are compared as whole values.
    if (cell == "-") return t;
    t.occurs = true;
    if (cell.rfind("r:", 0) == 0) {
        t.clearRecordState = true;
        cell = cell.substr(2);
    }
    const auto semicolon = cell.find(';');
    // For "r:1;P,S" the prefix is already cut, leaving "1;P,S": step 1, then the display and sound
    // calls. For "r:=;" the record state is cleared, the step stays unset and no call follows.
    const std::string step = cell.substr(0, semicolon);
    if (step != "=") t.step = std::stoi(step);
    const std::map<char, Call> calls = {{'S', Call::Sound},         {'P', Call::Display},
                                        {'R', Call::StopRecording}, {'E', Call::EndSentence},
                                        {'F', Call::FeedbackPlaying}, {'T', Call::FeedbackTap},
                                        {'V', Call::ShowScore}};
    bool later = false;
    // Without a semicolon the loop starts at the end of the cell, so there are no calls. The bar
    // switches to the late list for the rest of the cell: "4;R,P,F|T" gives three calls now and T
    // later. Commas and the bar have no call and are passed over.
    for (std::size_t i = semicolon == std::string::npos ? cell.size() : semicolon + 1; i < cell.size(); ++i) {
        if (cell[i] == '|') later = true;
        if (!calls.count(cell[i])) continue;
        (later ? t.afterHalfSecond : t.now).push_back(calls.at(cell[i]));
    }
    return t;
}

struct ModeTable {
    std::int64_t mode;
    // Per step from 1: play tap, record tap, feedback tap, ring end.
    std::vector<std::vector<std::string>> rows;
};

const std::vector<ModeTable>& tables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ModeTable> all = {
        {-1,
         {{"2;S", "r:3;S", "=;S", "=;P"},
          {"1;P,S", "r:3;S", "=;S", "1;P"},
          {"2;S", "r:1;P,S", "=;S", "4;R,P,F|T"},
          {"7;S", "r:3;S", "5;S", "=;P"},
          {"7;S", "r:3;S", "6;E,S", "=;P"},
          {"7;S", "r:3;S", "5;S", "=;P"},
          {"6;S", "r:3;S", "5;S", "6;P"}}},
        {0,
         {{"2;S", "2;S", "2;S", "-"},
          {"1;P,S", "1;P,S", "1;P,S", "3;S"},
          {"1;P,S", "r:1;P,S", "1;P,S", "4;R|S,P"},
          {"5;P,S", "r:5;P,S", "5;P,S", "5;P"},
          {"2;S", "r:=;", "4;S", "-"}}},
        {1,
         {{"2;S", "2;S", "2;S", "-"},
          {"1;P,S", "1;P,S", "1;P,S", "3;S"},
          {"1;P,S", "r:1;P,S", "1;P,S", "4;R,P|S"},
          {"1;P,S", "1;P,S", "5;S,P", "-"},
          {"2;S", "2;S", "2;S", "-"}}},
        {2,
         {{"2;S", "2;S", "-", "-"},
          {"1;P,S", "1;P,S", "-", "3;S"},
          {"1;P,S", "r:1;P,S", "-", "4;R,P|S"},
          {"1;P,S", "1;P,S", "-", "-"}}},
        {3, {{"-", "r:2;S", "-", "2;S"}, {"-", "r:1;P,S", "-", "1;R,P"}, {"-", "=;S", "-", "-"}}},
        {7, {{"-", "r:2;S", "-", "2;S,V"}, {"-", "r:1;P,S", "-", "1;R,P,V"}, {"-", "=;S", "-", "-"}}},
    };
    return all;
}

// Calls appear as the numbers of their enumerators, while the wanted cell is printed beside them
// in letters.
std::string describe(const ModeTransitions::Transition& t)
{
    std::ostringstream out;
    out << (t.occurs ? "occurs" : "ignored") << (t.clearRecordState ? " r" : "") << " step "
        << (t.step ? std::to_string(*t.step) : "=") << " now";
    for (Call c : t.now) out << ' ' << static_cast<int>(c);
    out << " later";
    for (Call c : t.afterHalfSecond) out << ' ' << static_cast<int>(c);
    return out.str();
}

TEST(ModeTransitionsTest, EveryModeFollowsItsTable)
{
    // The order must match the columns of a ModeTable row, because the same index picks both the
    // cell and the event.
    const Event events[] = {Event::PlayTap, Event::RecordTap, Event::FeedbackTap, Event::RingEnd};
    for (const ModeTable& table : tables()) {
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            for (std::size_t e = 0; e < 4; ++e) {
                const std::string& cell = table.rows[row][e];
                const int step = static_cast<int>(row) + 1;
                const auto got = ModeTransitions::of(table.mode, step, events[e]);
                EXPECT_EQ(got, parse(cell)) << "mode " << table.mode << " step " << step << " event " << e
                                            << ": got " << describe(got) << ", want " << cell;
            }
        }
    }
}

TEST(ModeTransitionsTest, StepsAndModesOutsideTheTablesIgnoreEveryEvent)
{
    const struct {
        std::int64_t mode;
        int step;
    } cases[] = {{-1, 0}, {-1, 8}, {0, 0}, {0, 6}, {1, 6}, {2, 5}, {2, 0}, {3, 0}, {7, 4}, {4, 1}, {5, 2}, {-2, 1}};
    for (const auto& c : cases) {
        for (Event e : {Event::PlayTap, Event::RecordTap, Event::FeedbackTap, Event::RingEnd}) {
            const auto got = ModeTransitions::of(c.mode, c.step, e);
            // In these two modes a record tap gets the same answer here as in their step 3. The
            // other three events must still be ignored.
            if (c.mode == 3 || c.mode == 7) {
                // The recitation record tap runs the sound machine in any step (which does nothing there).
                if (e == Event::RecordTap) {
                    EXPECT_EQ(got, parse("=;S")) << c.mode << "/" << c.step;
                    continue;
                }
            }
            EXPECT_FALSE(got.occurs) << "mode " << c.mode << " step " << c.step << ": " << describe(got);
        }
    }
}

}  // namespace mode_transitions_test
