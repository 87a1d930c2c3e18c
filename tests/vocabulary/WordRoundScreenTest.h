#pragma once

// The word round on the fake school server: words made up for the test, the round pushed with them ready
// (with scripted speech engines for spoken answers), and the views a pupil looks at.
#include "VocabularyScreenTest.h"

#include "core/vocabulary/Word.h"
#include "support/ScriptedSpeechEngines.h"

namespace vocabularytest {

// Word i answers "word" and the i-th letter ("worda", "wordb", ...: letters only, as the grammar takes them), the
// option at i % 4.
inline std::shared_ptr<Word> makeWord(int i, std::uint64_t type)
{
    auto word = std::make_shared<Word>();
    word->wordID = "id" + std::to_string(i);
    word->wordEN = std::string("word") + static_cast<char>('a' + i);
    word->wordCN = "词" + std::to_string(i);
    word->type = type;
    word->options = {"other a", "other b", "other c", "other d"};
    word->options[static_cast<std::size_t>(i % 4)] = word->wordEN;
    return word;
}

class WordRoundTest : public VocabularyScreenTest {
protected:
    WordRoundTest()
    {
        reply("getFinishGameResult", {{"msid", "ms9"}, {"mostTop", 3}});
        reply("saveChallengeResult", json::object());
        info()->currentWordList = "Unit 1";
        info()->isListCompleted = true;
    }

    static std::shared_ptr<TwoMinutesInfo> info() { return TwoMinutesInfo::sharedInstance(); }

    // A round of the given word types in `mode`, pushed with its words ready.
    std::shared_ptr<StudyWordsController> startRound(std::vector<std::uint64_t> types,
                                                     std::uint64_t mode = TwoMinutesInfo::TwoMinutesModeStudy,
                                                     bool voice = false)
    {
        info()->currentMode = mode;
        info()->wordsArray.clear();
        for (std::size_t i = 0; i < types.size(); ++i) info()->wordsArray.push_back(makeWord(static_cast<int>(i), types[i]));
        info()->setIsCompleted(true);
        auto screen = std::make_shared<StudyWordsController>(engines);
        screen->setIsVoiceMode(voice);
        round = show(screen);
        driver().settle();
        return round;
    }

    ui::Button& option(int index) { return *dynamic_cast<ui::Button*>(driver().findByName(std::string("option") + static_cast<char>('A' + index))); }
    int rightOption() const { return static_cast<int>(round->indexOfWords() % 4); }
    int wrongOption() const { return (rightOption() + 1) % 4; }
    bool tapRight() { return driver().tap(option(rightOption())); }
    bool tapWrong() { return driver().tap(option(wrongOption())); }
    std::string text(const std::string& name)
    {
        auto* label = dynamic_cast<ui::Label*>(driver().findByName(name));
        return label ? label->text() : "(none)";
    }
    ui::Button& star(int i) { return *dynamic_cast<ui::Button*>(driver().findByName("star" + std::to_string(i))); }
    int selectedStars()
    {
        int count = 0;
        for (int i = 0; i < 5; ++i) count += star(i).isSelected() ? 1 : 0;
        return count;
    }
    std::string top() { return className(navigation->topViewController()); }

    std::shared_ptr<ScriptedSpeechEngines> engines = std::make_shared<ScriptedSpeechEngines>();
    std::shared_ptr<StudyWordsController> round;
};

} // namespace vocabularytest
