#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace amtrain {

// Recognises recordings against grammars exactly as the practice screen does (the grammar
// "start(_S). _S --->  OPTION | OPTION ... | _FILL." compiled by CallFlex, then sound_detect) and
// counts how often the recogniser does what each case expects.
//
// Cases file, one a line, tab-separated: GROUP KIND WAV OPTIONS [EXPECTED], OPTIONS being the
// grammar's alternatives separated by "|". Kinds:
//   accept  the recognised text is EXPECTED (the right sentence, or the spoken option);
//   refuse  the recogniser refuses: no text, or the filler;
//   choose  forced choice: the grammar without the filler, the recognised text is EXPECTED.
// For accept and choose cases the table also counts another option recognised instead ("other"),
// and, when Debian's pocketsphinx is installed and compared, how often it recognises EXPECTED
// with the options as its grammar (it has no filler, so it has no column for refusals).
class Evaluation {
 public:
  struct Case {
    std::string group;
    std::string kind;
    std::string wav;
    std::vector<std::string> options;
    std::string expected;
  };
  struct Tally {
    int cases = 0;
    int passed = 0;
    int other = 0;  // accept and choose cases: another option recognised
    long confidenceSum = 0;
    int teacherCases = 0;
    int teacherPassed = 0;
    double rate() const { return cases == 0 ? 0.0 : 100.0 * passed / cases; }
  };

  // Throws std::runtime_error for an unreadable file or a malformed line.
  static std::vector<Case> readCases(const std::string& path);
  static std::string grammarOf(const std::vector<std::string>& options, bool filler = true);

  // With `applicationNames`, each recording is recognised under the name the application gives it
  // (its letters choose the recogniser's filler level): "wordRecord.wav" when every option is one
  // word (a spoken word answer), else "NrecordedFile.wav" (follow-reading at the default strictness).
  Evaluation(std::string dataFolder, std::string language, std::string workFolder, bool applicationNames = false);
  static std::string applicationName(const std::vector<std::string>& options);
  // Recognises the accept and choose cases with pocketsphinx too (see TeacherRecognition), on up
  // to `threads` processes.
  void compareWithTeacher(int threads) { teacherThreads_ = threads; }
  // Runs every case; the tallies are kept by "GROUP/KIND" and by "KIND" (all groups).
  void run(const std::vector<Case>& cases, std::ostream& failures);
  const std::map<std::string, Tally>& tallies() const { return tallies_; }
  void printTable(std::ostream& out) const;
  // Thresholds "KEY=PERCENT" (KEY a kind or GROUP/KIND); returns the ones not met, printed.
  int checkThresholds(const std::vector<std::string>& thresholds, std::ostream& out) const;

 private:
  std::string compiled(const std::string& grammar);
  bool passes(const Case& c, int& confidence, std::string& recognised);
  void tally(const Case& c, bool ok, bool other, int confidence);
  void runTeacher(const std::vector<Case>& cases);

  std::string dataFolder_;
  std::string language_;
  std::string workFolder_;
  bool applicationNames_;
  int teacherThreads_ = 0;
  std::map<std::string, std::string> grammarFolders_;
  std::map<std::string, Tally> tallies_;
};

}  // namespace amtrain
