/*
 * Assembles the English language description in a LanguageWriter: letters, phones, letter-to-sound
 * outputs, one rule tree per letter and the word list. The rules name letters and outputs by text,
 * and Rules turns those names into numbers by looking them up in the writer. Letters and outputs
 * must therefore be complete before the trees are built. A tree node asks about one neighbouring
 * letter; a matching case gives an output or a further node, and the node's own output serves when
 * no case matches.
 */
#include "EnglishLanguage.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {
using Node = LetterTreeWriter::Node;
using Case = LetterTreeWriter::Case;

// Positions run left to right with the current letter left out: 1 to 3 lie before it, 4 and 5
// after it. For the A of "NAME", kPrev is N, kNext is M and kAfterNext is E.
constexpr int kPrev = 3;        // the letter before
constexpr int kNext = 4;        // the letter after
constexpr int kAfterNext = 5;   // two letters on
constexpr int kTwoBefore = 2;   // two letters back
constexpr int kThreeBefore = 1; // three letters back

// Serves both as the letter set of the language and as the full set from which allExcept
// subtracts.
const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'-_";
const char* const kVowels = "AEIOU";

// Builds the rule trees against the letter and output numbering of one LanguageWriter.
class Rules {
 public:
  explicit Rules(LanguageWriter& lang) : lang_(lang) {}

  // The number of an output is its position in the outputs list, so reordering that list after the
  // trees are built would change what they say. An unknown name throws, which makes a mistyped
  // rule stop the build instead of giving a wrong sound.
  uint8_t out(const std::string& name) const {
    for (size_t i = 0; i < lang_.outputs.size(); ++i) {
      if (lang_.outputs[i].name == name) return static_cast<uint8_t>(i);
    }
    throw std::logic_error("unknown output " + name);
  }
  std::vector<uint8_t> letters(const std::string& set) const {
    std::vector<uint8_t> v;
    for (char c : set) v.push_back(static_cast<uint8_t>(lang_.letterValue(c)));
    return v;
  }
  // The value the rules test for when there is no letter at a position, before the start or after
  // the end of the word.
  uint8_t edge() const { return static_cast<uint8_t>(lang_.classValue("NO_ATTRIBUTE")); }
  std::vector<uint8_t> allExcept(const std::string& excluded) const {
    std::vector<uint8_t> v;
    for (char c : std::string(kLetters)) {
      if (excluded.find(c) == std::string::npos) v.push_back(static_cast<uint8_t>(lang_.letterValue(c)));
    }
    // The edge belongs to the remainder, so a letter at the start or end of a word takes the same
    // branch as one beside an ordinary letter.
    v.push_back(edge());
    return v;
  }
  // A case carries either an output and no child, or a child node and an output of 0.
  static Case to(std::vector<uint8_t> values, uint8_t output) { return Case{std::move(values), output, nullptr}; }
  static Case to(std::vector<uint8_t> values, Node next) {
    return Case{std::move(values), 0, std::make_shared<Node>(std::move(next))};
  }
  // Despite the name, the node may have cases with children of their own; with an empty case list
  // it gives the fallback in any context.
  Node leaf(int attribute, std::vector<Case> cases, const std::string& fallback) const {
    return Node{attribute, std::move(cases), out(fallback)};
  }

  // A consonant: a doubled letter is silent; `extras` look at the next letter first.
  Node consonant(char letter, const std::string& phone, std::vector<Case> extras = {},
                 const std::string& extraLetters = "") const {
    // The second of two equal letters is the silent one, because the test looks backwards: in
    // "HAPPY" the first P gives "p" and the second, seeing a P before it, gives "_".
    Node same = leaf(kPrev, {to(letters(std::string(1, letter)), out("_"))}, phone);
    if (extras.empty()) return same;
    // The doubling test moves below the next-letter test. extraLetters must name exactly the
    // letters used in extras: one left out would stand in two cases, and one too many would fall
    // to the plain phone without the doubling test.
    extras.push_back(to(allExcept(extraLetters), same));
    return leaf(kNext, std::move(extras), phone);
  }
  // A vowel: `extras` on the next letter, then a consonant followed by "E" gives the long sound.
  Node vowel(const std::string& shortPhone, const std::string& longPhone, std::vector<Case> extras,
             const std::string& extraLetters) const {
    // Letters already claimed by extras are taken out so that none stands in two cases. The
    // present vowel rules claim only vowels, R, W and Y, so the list stays whole for them.
    std::string consonants;
    for (char c : std::string("BCDFGKLMNPSTVZ")) {
      if (extraLetters.find(c) == std::string::npos) consonants += c;
    }
    // In "NAME" the A has M next and E after it, giving "ey"; in "CAT" the edge follows the T, so
    // the short "ae" remains.
    Node magicE = leaf(kAfterNext, {to(letters("E"), out(longPhone))}, shortPhone);
    extras.push_back(to(letters(consonants), magicE));
    return leaf(kNext, std::move(extras), shortPhone);
  }

 private:
  LanguageWriter& lang_;
};

// The trees only predict a pronunciation. Dictionary words are coded against that prediction, so
// changing a rule also changes how words are coded and which ones can be. In the calls below, the
// last string repeats the letters tested in the cases before it.
void addRules(LanguageWriter& lang) {
  Rules r(lang);
  auto& t = lang.trees;
  t['A'] = r.vowel("ae", "ey", {Rules::to(r.letters("IY"), r.out("ey")), Rules::to(r.letters("R"), r.out("aa")),
                                Rules::to(r.letters("UW"), r.out("ao"))}, "IYRUW");
  // A final E is silent unless the position three back is already outside the word, which means a
  // word of at most three letters: "HE" and "THE" give "iy", while the E of "LIKE" gives "_".
  t['E'] = r.vowel("eh", "iy",
                   {Rules::to({r.edge()}, r.leaf(kThreeBefore, {Rules::to({r.edge()}, r.out("iy"))}, "_")),
                    Rules::to(r.letters("AE"), r.out("iy")), Rules::to(r.letters("R"), r.out("er")),
                    Rules::to(r.letters("W"), r.out("uw"))},
                   "AERW");
  t['I'] = r.vowel("ih", "ay", {Rules::to(r.letters("R"), r.out("er")), Rules::to(r.letters("E"), r.out("ay"))}, "RE");
  t['O'] = r.vowel("aa", "ow", {Rules::to(r.letters("O"), r.out("uw")), Rules::to(r.letters("U"), r.out("aw")),
                                Rules::to(r.letters("WA"), r.out("ow")), Rules::to(r.letters("Y"), r.out("oy")),
                                Rules::to(r.letters("R"), r.out("ao"))}, "OUWAYR");
  t['U'] = r.vowel("ah", "y_uw", {Rules::to(r.letters("R"), r.out("er"))}, "R");
  // At the end of a word, Y gives "ay" if nothing stands two letters back, as in "MY", and "iy" in
  // longer words such as "HAPPY". Before a vowel it is the consonant of "YES".
  t['Y'] = r.leaf(kNext, {Rules::to({r.edge()}, r.leaf(kTwoBefore, {Rules::to({r.edge()}, r.out("ay"))}, "iy")),
                          Rules::to(r.letters(kVowels), r.out("y"))}, "ih");
  t['B'] = r.consonant('B', "b");
  // The C of "CK" is silent because the K sounds for both, as in "BLACK".
  t['C'] = r.consonant('C', "k", {Rules::to(r.letters("EIY"), r.out("s")), Rules::to(r.letters("H"), r.out("ch")),
                                  Rules::to(r.letters("K"), r.out("_"))}, "EIYHK");
  t['D'] = r.consonant('D', "d");
  t['F'] = r.consonant('F', "f");
  // The letter before is asked first: G is silent after another G, and after N, whose own tree has
  // already given "ng". In "SING" the N gives "ng" and the G "_". The two cases together cover all
  // the letters and the edge.
  t['G'] = r.leaf(kPrev, {Rules::to(r.letters("GN"), r.out("_")),
                          Rules::to(r.allExcept("GN"), r.leaf(kNext, {Rules::to(r.letters("EIY"), r.out("jh")),
                                                                      Rules::to(r.letters("H"), r.out("_"))}, "g"))},
                  "g");
  // After these letters the H adds no sound of its own. In "SHE" the S looks ahead and gives "sh",
  // so the H must give "_" or it would be heard twice.
  t['H'] = r.leaf(kPrev, {Rules::to(r.letters("CSTPWG"), r.out("_"))}, "hh");
  t['J'] = r.leaf(kNext, {}, "jh");
  // Silent only where N follows and nothing stands before, so a K before N inside a word keeps its
  // sound.
  t['K'] = r.leaf(kNext, {Rules::to(r.letters("N"), r.leaf(kPrev, {Rules::to({r.edge()}, r.out("_"))}, "k"))}, "k");
  t['L'] = r.consonant('L', "l");
  t['M'] = r.consonant('M', "m");
  t['N'] = r.consonant('N', "n", {Rules::to(r.letters("GK"), r.out("ng"))}, "GK");
  t['P'] = r.consonant('P', "p", {Rules::to(r.letters("H"), r.out("f"))}, "H");
  t['Q'] = r.leaf(kNext, {}, "k_w");
  t['R'] = r.consonant('R', "r");
  t['S'] = r.consonant('S', "s", {Rules::to(r.letters("H"), r.out("sh"))}, "H");
  t['T'] = r.consonant('T', "t", {Rules::to(r.letters("H"), r.out("th"))}, "H");
  t['V'] = r.consonant('V', "v");
  // After A, E or O the W is already part of the vowel, as in "NOW". Otherwise it is silent before
  // R, as in "WRITE", and sounds elsewhere.
  t['W'] = r.leaf(kPrev, {Rules::to(r.letters("AEO"), r.out("_")),
                          Rules::to(r.allExcept("AEO"), r.leaf(kNext, {Rules::to(r.letters("R"), r.out("_"))}, "w"))},
                  "w");
  t['X'] = r.leaf(kNext, {}, "k_s");
  t['Z'] = r.consonant('Z', "z");
  // Apostrophe, hyphen and underscore are spelling only and have no sound, whatever stands beside
  // them.
  for (char c : std::string("'-_")) t[c] = r.leaf(kNext, {}, "_");
}

// The words of the demo lessons (greetings, classroom, family, colours, numbers, animals, food,
// days and school life). A spelling listed twice has two pronunciations, the first preferred.
const char* const kDictionary = R"(_FILL fil
A ah
A ey
ABOUT ah b aw t
AFTER ae f t er
AGAIN ah g eh n
AM ae m
AN ae n
AND ae n d
ANIMALS ae n ah m ah l z
APPLE ae p ah l
APPLES ae p ah l z
ARE aa r
ART aa r t
AT ae t
BAG b ae g
BALL b ao l
BANANA b ah n ae n ah
BE b iy
BEAUTIFUL b y uw t ah f ah l
BED b eh d
BIG b ih g
BIRD b er d
BLACK b l ae k
BLUE b l uw
BOOK b uh k
BOOKS b uh k s
BOY b oy
BREAD b r eh d
BREAKFAST b r eh k f ah s t
BROTHER b r ah dh er
BROWN b r aw n
BUS b ah s
BUT b ah t
BY b ay
BYE b ay
CAN k ae n
CAT k ae t
CHAIR ch eh r
CHINA ch ay n ah
CHINESE ch ay n iy z
CLASS k l ae s
CLASSROOM k l ae s r uw m
CLEAN k l iy n
CLOSE k l ow z
COLD k ow l d
COLOUR k ah l er
COME k ah m
COULD k uh d
DAY d ey
DESK d eh s k
DID d ih d
DO d uw
DOES d ah z
DOG d ao g
DOOR d ao r
DRINK d r ih ng k
EAT iy t
EGG eh g
EIGHT ey t
ENGLISH ih ng g l ih sh
EVERY eh v r iy
EXCUSE ih k s k y uw z
FAMILY f ae m ah l iy
FATHER f aa dh er
FINE f ay n
FISH f ih sh
FIVE f ay v
FOOD f uw d
FOR f ao r
FOUR f ao r
FRIDAY f r ay d ey
FRIEND f r eh n d
FRIENDS f r eh n d z
FROM f r ah m
GIRL g er l
GO g ow
GOOD g uh d
GOODBYE g uh d b ay
GREEN g r iy n
HAPPY hh ae p iy
HAS hh ae z
HAVE hh ae v
HE hh iy
HELLO hh ah l ow
HELLO hh eh l ow
HER hh er
HERE hh ih r
HIS hh ih z
HOME hh ow m
HOMEWORK hh ow m w er k
HOT hh aa t
HOUSE hh aw s
HOW hh aw
I ay
I'M ay m
IN ih n
IS ih z
IT ih t
IT'S ih t s
KITE k ay t
LESSON l eh s ah n
LET'S l eh t s
LIKE l ay k
LISTEN l ih s ah n
LIVE l ih v
LIVE l ay v
LOOK l uh k
LOVE l ah v
LUNCH l ah n ch
MAP m ae p
ME m iy
MILK m ih l k
MONDAY m ah n d ey
MORNING m ao r n ih ng
MOTHER m ah dh er
MUCH m ah ch
MY m ay
NAME n ey m
NICE n ay s
NINE n ay n
NO n ow
NOT n aa t
NOW n aw
OF ah v
OK ow k ey
ON aa n
ONE w ah n
OPEN ow p ah n
ORANGE ao r ah n jh
OUR aw er
PANDA p ae n d ah
PARK p aa r k
PEN p eh n
PENCIL p eh n s ah l
PIG p ih g
PLAY p l ey
PLEASE p l iy z
PUPIL p y uw p ah l
PUT p uh t
READ r iy d
READ r eh d
RED r eh d
RICE r ay s
RULER r uw l er
SATURDAY s ae t er d ey
SAY s ey
SCHOOL s k uw l
SEE s iy
SEVEN s eh v ah n
SHE sh iy
SING s ih ng
SISTER s ih s t er
SIT s ih t
SIX s ih k s
SORRY s aa r iy
SPEAK s p iy k
SPORTS s p ao r t s
STAND s t ae n d
STUDENT s t uw d ah n t
SUNDAY s ah n d ey
TABLE t ey b ah l
TALL t ao l
TEACHER t iy ch er
TEN t eh n
THANK th ae ng k
THANKS th ae ng k s
THAT dh ae t
THE dh ah
THE dh iy
THEIR dh eh r
THEY dh ey
THIS dh ih s
THREE th r iy
THURSDAY th er z d ey
TIME t ay m
TO t uw
TODAY t ah d ey
TOO t uw
TUESDAY t uw z d ey
TWO t uw
UP ah p
US ah s
VERY v eh r iy
WATER w ao t er
WE w iy
WEDNESDAY w eh n z d ey
WELCOME w eh l k ah m
WELL w eh l
WHAT w ah t
WHERE w eh r
WHITE w ay t
WHO hh uw
WINDOW w ih n d ow
WITH w ih dh
WORLD w er l d
WRITE r ay t
YELLOW y eh l ow
YES y eh s
YOU y uw
YOUR y ao r
ZOO z uw
)";

// Words keep the order of the text, which carries two rules: the preferred pronunciation of a
// spelling comes first, and "_FILL" stays at the front, where the dictionary replacement in
// langdata picks it up.
void addWords(LanguageWriter& lang) {
  std::istringstream lines(kDictionary);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    LanguageWriter::Word word;
    fields >> word.spelling;
    for (std::string p; fields >> p;) word.phones.push_back(p);
    // A line with no phones after its spelling adds no word.
    if (!word.phones.empty()) lang.words.push_back(std::move(word));
  }
}
}  // namespace

// Phones are numbered by their position here, and the acoustic models are built in the same order.
// "fil" must stay last, because langdata passes the last index as the filler phone.
const std::vector<std::string>& EnglishLanguage::phones() {
  static const std::vector<std::string> list{
      "aa", "ae", "ah", "ao", "aw", "ay", "b",  "ch", "d",  "dh", "eh", "er", "ey", "f",
      "g",  "hh", "ih", "iy", "jh", "k",  "l",  "m",  "n",  "ng", "ow", "oy", "p",  "r",
      "s",  "sh", "t",  "th", "uh", "uw", "v",  "w",  "y",  "z",  "zh", "fil"};
  return list;
}

// Tests against the unvoiced phones only, so a name missing from that list counts as voiced, even
// one that is not a phone.
bool EnglishLanguage::voiced(const std::string& phone) {
  static const std::vector<std::string> unvoiced{"ch", "f", "hh", "k", "p", "s", "sh", "t", "th"};
  return std::find(unvoiced.begin(), unvoiced.end(), phone) == unvoiced.end();
}

LanguageWriter EnglishLanguage::build() {
  LanguageWriter lang;
  lang.letters = kLetters;
  lang.phones = phones();
  // The silent output goes in first and so has number 0.
  lang.outputs.push_back({"_", "NO_ATTRIBUTE"});
  for (const auto& p : phones()) {
    // The filler is not the sound of a letter, so no rule may choose it and it gets no output.
    if (p != "fil") lang.outputs.push_back({p, voiced(p) ? "VOICED" : "UNVOICED"});
  }
  // One letter can stand for two phones, as X does for "k_s", and a tree gives a single output per
  // letter; each such pair is therefore an output of its own.
  for (const char* combined : {"k_s", "k_w", "y_uw"}) lang.outputs.push_back({combined, "VOICED"});
  // Three outputs were just added, so the third from the end is "k_s", made of two unvoiced
  // phones. With 40 phones it has number 40 of 43 outputs. Adding or reordering the pairs means
  // adjusting this index.
  lang.outputs[lang.outputs.size() - 3].phoneClass = "UNVOICED";
  addRules(lang);
  addWords(lang);
  return lang;
}
