/*
 * Builds a demo's whole data folder from one JSON description: lesson packages, server replies,
 * accounts, test papers, card pictures and spoken audio. write() drives it, checking the lesson
 * numbers before it creates anything, then writing the books and the other parts, and last
 * removing the work folder. Required keys are read with at(), which throws when they are missing;
 * optional ones go through value() or contains(). Replies take two forms, standard JSON and the
 * apostrophe-quoted text of wireText, and each writer picks the one for its file. Failures surface
 * as exceptions and leave what was written so far.
 */
#include "democontent/DemoContent.h"

#include "cardgen/CardDrawer.h"
#include "cardgen/CardPng.h"
#include "democontent/DemoDubbing.h"
#include "democontent/DemoLesson.h"
#include "democontent/DemoWords.h"
#include "papertool/PaperWriter.h"
#include "platform/media/Mp3Encoder.h"
#include "schoolserver/AccountStore.h"
#include "schoolserver/ImRegistrar.h"
#include "schoolserver/SmsSender.h"
#include "speechfixture/SpeechFixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace democontent {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The default books' lessons are numbered from here (the application's rule).
constexpr std::int64_t kDefaultLessonBase = 896;

// Lesson names travel with "@" for an apostrophe.
std::string lessonWireName(std::string name)
{
    // wireText turns double quotes into apostrophes, so an apostrophe within a name would read as
    // the end of the string. "Tom's day" therefore travels as "Tom@s day".
    std::replace(name.begin(), name.end(), '\'', '@');
    return name;
}

}  // namespace

// work_ is built from the member out_, because the parameter has been moved from by then. This
// needs out_ to be declared before work_ in the class.
DemoContent::DemoContent(json description, fs::path out, fs::path dataFolder)
    : description_(std::move(description)), out_(std::move(out)), dataFolder_(std::move(dataFolder)),
      work_(out_ / ".work")
{
}

std::string DemoContent::wireText(const json& value)
{
    std::string text = value.dump(-1, ' ', false);
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

void DemoContent::write()
{
    // Runs before the first folder is made, so a description with wrong lesson numbers leaves the
    // output untouched.
    checkLessonIds();
    fs::create_directories(out_);
    json catalogue = json::array();
    for (const json& book : description_.at("books")) {
        catalogue.push_back({{"bookId", book.at("bookId")},
                             {"bookName", book.at("bookName")},
                             {"intro", book.value("intro", "")},
                             {"img", book.at("img")},
                             {"bookIndexInSeries", book.at("bookIndexInSeries")},
                             {"countLesson", book.at("lessons").size()}});
        // The order matters: writeDefaultBook copies a package file that writeBook has just
        // written.
        writeBook(book);
        if (book.value("default", false))
            writeDefaultBook(book);
    }
    writeFile("webcall/getBooksByDomain.json", wireText(catalogue));
    writeAccounts();
    writeCannedReplies();
    writePapers();
    writeCardKeys();
    writeCards();
    if (description_.contains("listening"))
        writeListening();
    // The helper gets its own folder below work_, and the JSON it returns becomes vocabulary.json;
    // the dubbing below works the same way.
    if (description_.contains("vocabulary"))
        writeFile("vocabulary.json",
                  DemoWords(out_, work_ / "words", description_.at("voices").at("reference"))
                          .write(description_.at("vocabulary"))
                          .dump(2, ' ', false) +
                      "\n");
    if (description_.contains("friends"))
        writeFile("friends.json", description_.at("friends").dump(2, ' ', false) + "\n");
    if (description_.contains("dubbing"))
        writeFile("dubbing.json", DemoDubbing(out_, work_ / "dubbing", description_.at("voices").at("reference"))
                                          .write(description_.at("dubbing"))
                                          .dump(2, ' ', false) +
                                      "\n");
    // Reached only when everything succeeded; after an exception the work folder stays behind.
    fs::remove_all(work_);
}

// The test papers, as the website homework names them: files/papers/<examId>.zip.
void DemoContent::writePapers() const
{
    // PaperWriter is handed a full path, so the folder that writeFile would otherwise make is
    // created here.
    fs::create_directories(out_ / "files" / "papers");
    for (const auto& paper : description_.value("papers", json::array())) {
        // Going through text turns the default json type into the ordered one. The default type
        // sorts its keys, so the recipe carries them in alphabetical order, not in the
        // description's.
        const auto recipe = nlohmann::ordered_json::parse(paper.dump());
        papertool::PaperWriter::make(recipe, out_ / "files" / "papers" / (paper.at("exam").at("examId").get<std::string>() + ".zip"));
    }
    writeExamBooks();
}

// The exam books of the timed tests for the school server's exams site (exams.json): each book with its
// papers' ids, names and exam types; the site answers the book list, the paper list and the package address.
void DemoContent::writeExamBooks() const
{
    // Papers are indexed by examId so that a book can list them by id alone. If two papers share
    // an id, the later one replaces the earlier.
    std::map<std::string, json> papers;
    for (const auto& paper : description_.value("papers", json::array())) {
        const json& exam = paper.at("exam");
        papers[exam.at("examId").get<std::string>()] = {
            {"examId", exam.at("examId")}, {"examName", exam.at("examName")}, {"examType", exam.at("examType")}};
    }
    json books = json::array();
    for (const auto& book : description_.value("examBooks", json::array())) {
        json listed = json::array();
        // An id without a paper makes at() throw, so a book cannot list a test that the
        // description does not define.
        for (const auto& id : book.at("examIds")) listed.push_back(papers.at(id.get<std::string>()));
        books.push_back({{"bookId", book.at("bookId")}, {"bookName", book.at("bookName")}, {"papers", listed}});
    }
    // Written even when the description has no exam books; the file then holds an empty "books"
    // list.
    writeFile("exams.json", json{{"books", books}}.dump(2, ' ', false) + "\n");
}

// The answer keys of the card homework, as request 29 answers them (standard JSON, the key as XML text):
// webcall/getCardExam/<examId>.json.
void DemoContent::writeCardKeys() const
{
    // Strings go in without their JSON quotes and other values as their JSON text: a score of 2
    // becomes <score>2</score>, an answer "B" becomes <answer>B</answer>.
    const auto element = [](const std::string& name, const json& value) {
        return "<" + name + ">" + (value.is_string() ? value.get<std::string>() : value.dump()) + "</" + name + ">";
    };
    for (const json& key : description_.value("cardKeys", json::array())) {
        std::string xml = "<exam>" + element("examBookName", key.at("examBookName")) + element("examName", key.at("examName"));
        for (const json& group : key.at("groups")) {
            xml += "<group>" + element("id", group.at("id")) + element("groupType", group.at("groupType"));
            for (const json& title : group.at("titles"))
                xml += "<choose>" + element("id", title.at("id")) + element("answer", title.at("answer")) +
                       element("score", title.at("score")) + "</choose>";
            xml += "</group>";
        }
        xml += "</exam>";
        // The XML is stored as one JSON string, so dump escapes any quotes in it.
        writeFile("webcall/getCardExam/" + key.at("examId").get<std::string>() + ".json",
                  json({{"status", 0}, {"exam", xml}}).dump(-1, ' ', false));
    }
}

// Camera pictures for the card screen: drawn cards (the number, the first answers, the rest blank) and a
// blank sheet, below cards/.
void DemoContent::writeCards() const
{
    const json cards = description_.value("cards", json::array());
    // Without cards the blank sheet is left out too, and no cards folder appears.
    if (cards.empty())
        return;
    fs::create_directories(out_ / "cards");
    // One byte per pixel, 720 * 1280 = 921600 of them, all 255 for white. The count must match
    // width, height and depth, because the PNG writer reads rows of width * depth / 8 bytes.
    cardgen::CardPng blank{720, 1280, 8, std::vector<uint8_t>(720 * 1280, 255)};
    if (!blank.write((out_ / "cards" / "blank.png").string()))
        throw std::runtime_error("cannot write cards/blank.png");
    for (const json& card : cards) {
        // Fresh options for each card, so apart from the number and the answers each card is drawn
        // with the defaults.
        cardgen::CardOptions options;
        options.number = card.at("number").get<std::string>();
        options.answers = card.at("answers").get<std::string>();
        // Brings the answers to exactly 100 characters: "ABC" gets 97 dashes after it, and a
        // longer string is cut.
        options.answers.resize(100, '-');
        const cardgen::DrawnCard drawn = cardgen::CardDrawer::draw(options);
        const cardgen::CardPng png{drawn.width, drawn.height, drawn.depth, drawn.pixels};
        if (!png.write((out_ / "cards" / card.at("file").get<std::string>()).string()))
            throw std::runtime_error("cannot write cards/" + card.at("file").get<std::string>());
    }
}

// Enforces two rules: a lessonId is unique over all books, and a default book's lessons run 896,
// 897, 898 and so on in the order listed. Together they allow just one default book with lessons,
// since a second would have to start at 896 again.
void DemoContent::checkLessonIds() const
{
    std::set<std::int64_t> seen;
    for (const json& book : description_.at("books")) {
        std::int64_t expected = kDefaultLessonBase;
        for (const json& lesson : book.at("lessons")) {
            const std::int64_t id = lesson.at("lessonId").get<std::int64_t>();
            // insert reports false in second when the id was already there, so one call both tests
            // and records it.
            if (!seen.insert(id).second)
                throw std::runtime_error("two lessons share the lessonId " + std::to_string(id) +
                                         ": the server finds packages and analysis archives by lessonId alone");
            // The && stops at a book that is not the default one, so expected moves on only for
            // default lessons; it starts afresh with each book.
            if (book.value("default", false) && id != expected++)
                throw std::runtime_error("the default book's lessons must be numbered from 896 in order, not " +
                                         std::to_string(id));
        }
    }
}

// Writes each lesson's package and analysis archive, then the book's lesson list. lessonsWritten_
// is a member and counts on from book to book, so the kinds of package alternate over the whole
// demo and do not restart with each book; the first lesson passes false, the second true.
void DemoContent::writeBook(const json& book)
{
    const json& voices = description_.at("voices");
    json lessons = json::array();
    for (const json& description : book.at("lessons")) {
        // The work folder is named after the lessonId, which checkLessonIds has made unique, so
        // lessons do not share one.
        DemoLesson lesson(description, {voices.at("reference"), voices.at("teacher")},
                          work_ / std::to_string(description.at("lessonId").get<std::int64_t>()));
        lesson.check(dataFolder_);
        const std::string id = std::to_string(lesson.lessonId());
        // Plain and locked packages in turn, so the demo exercises both layouts.
        writeFile("webcall/downloadEncryptedById/" + id + ".bin", lesson.package(lessonsWritten_++ % 2 == 1));
        // The lesson writes this archive to a path itself, not through writeFile, so the folder
        // has to exist first.
        fs::create_directories(out_ / "files" / "wavMetaLog");
        lesson.writeAnalysisZip(out_ / "files" / "wavMetaLog" / (id + ".zip"));
        lessons.push_back({{"lessonId", lesson.lessonId()}, {"lessonName", lessonWireName(lesson.name())}});
    }
    // The list is filed under bookIndexInSeries, not bookId. Two books with the same index would
    // overwrite each other's list.
    writeFile("webcall/getLessonsByBookIdByOrder/" + std::to_string(book.at("bookIndexInSeries").get<std::int64_t>()) +
                  ".json",
              wireText(lessons));
}

// Needs writeBook to have run for the same book, and at least one lesson, because at(0) throws on
// an empty list.
void DemoContent::writeDefaultBook(const json& book)
{
    const json& lessons = book.at("lessons");
    json names = json::array();
    for (const json& lesson : lessons)
        names.push_back(lesson.at("lessonName"));
    // The first lesson ships ready: its package is copied from the resources.
    const std::string firstId = std::to_string(lessons.at(0).at("lessonId").get<std::int64_t>());
    // Relative to share/: the same string serves as the copy's target below and as the packPath in
    // yuzhuang.txt.
    const std::string packPath = "DemoPackages/" + firstId + ".pkg";
    fs::create_directories(out_ / "share" / "DemoPackages");
    // Overwriting lets the demo be written again into a folder that already holds one.
    fs::copy_file(out_ / "webcall" / "downloadEncryptedById" / (firstId + ".bin"), out_ / "share" / packPath,
                  fs::copy_options::overwrite_existing);
    // An array with a single book, whose keys differ from the catalogue's: intro becomes content,
    // img becomes imgSrc and bookIndexInSeries becomes bookIndexId. This is standard JSON, so the
    // lesson names keep their apostrophes.
    const json yuzhuang = json::array({{{"bookId", book.at("bookId")},
                                        {"bookName", book.at("bookName")},
                                        {"content", book.value("intro", "")},
                                        {"imgSrc", book.at("img")},
                                        {"bookIndexId", book.at("bookIndexInSeries")},
                                        {"countLesson", lessons.size()},
                                        {"lessonName", names},
                                        {"packPath", json::array({packPath})}}});
    writeFile("share/yuzhuang.txt", yuzhuang.dump(2, ' ', false) + "\n");
}

void DemoContent::writeAccounts()
{
    json accounts = json::array();
    for (const json& account : description_.at("accounts")) {
        // Works on a copy: the reply object is replaced by its wire text, and imPassword is set
        // here, over any value in the description. Other fields pass through unchanged.
        json entry = account;
        entry["reply"] = wireText(account.at("reply"));
        entry["imPassword"] = schoolserver::ImRegistrar::randomPassword();
        accounts.push_back(entry);
    }
    // Accounts that only chat or send notices: an IM user and its password, no school login.
    json imAccounts = json::array();
    for (const json& account : description_.value("imAccounts", json::array()))
        imAccounts.push_back({{"imUser", account.at("imUser")}, {"imPassword", schoolserver::ImRegistrar::randomPassword()}});
    // As the server keeps them: the passwords hashed, the IM passwords apart, both files its user's only.
    fs::create_directories(out_);
    // The refusal is turned into wire text here, like each account's reply above, so the store
    // receives both as finished strings.
    const json all = {{"accounts", accounts},
                      {"imAccounts", imAccounts},
                      {"imFriends", description_.value("imFriends", json::array())},
                      {"refused", wireText(description_.at("loginRefused"))}};
    if (!schoolserver::AccountStore(out_).save(all))
        throw std::runtime_error("cannot write the accounts in " + out_.string());
    // The server's own settings: the demo's verification codes go to an outbox file beside the data.
    if (description_.contains("server"))
        writeFile(schoolserver::SmsSender::kConfigFile, description_.at("server").dump(2) + "\n");
}

void DemoContent::writeCannedReplies()
{
    // The action's name becomes the file's path below webcall/. This runs after the books, so an
    // action named getBooksByDomain would replace the catalogue written earlier.
    for (const auto& [action, reply] : description_.at("webcalls").items())
        writeFile("webcall/" + action + ".json", wireText(reply));
    // A few replies are read as standard JSON.
    const json plain = description_.value("plainWebcalls", json::object());
    // The object needs a name of its own: items() only refers to it, and a temporary would be gone
    // before the loop's first step. An action also listed under webcalls ends up with this plain
    // form.
    for (const auto& [action, reply] : plain.items())
        writeFile("webcall/" + action + ".json", reply.dump(-1, ' ', false));
}

// The listening books (request 1 with exam type 3), each book's materials (request 2 by book id) and the
// materials' MP3s of spoken text under files/listening/, and the MP3s behind scanned links.
void DemoContent::writeListening() const
{
    const json& listening = description_.at("listening");
    json books = json::array();
    for (const json& book : listening.at("books")) {
        books.push_back({{"bookId", book.at("bookId")}, {"bookName", book.at("bookName")}});
        json materials = json::array();
        for (const json& material : book.at("materials")) {
            const std::string id = std::to_string(material.at("examId").get<std::int64_t>());
            // The id ties the entry to its audio: examId 12 gives the address ending in
            // /listening/12.mp3 and the file files/listening/12.mp3. The ${base} part is written
            // out literally; nothing here fills it in.
            materials.push_back({{"examId", material.at("examId")},
                                 {"examName", lessonWireName(material.at("examName").get<std::string>())},
                                 {"mp3Url", "${base}/listening/" + id + ".mp3"},
                                 {"title", material.value("title", "")}});
            const auto utterance = speechfixture::SpeechFixture::speak(material.at("text").get<std::string>(),
                                                                       description_.at("voices").at("teacher"));
            // Only the samples are carried over; anything else in PcmAudio keeps its default,
            // which therefore has to suit the speech.
            media::PcmAudio audio;
            audio.samples = utterance.audio.samples;
            writeFile("files/listening/" + id + ".mp3", media::Mp3Encoder().encode(audio));
        }
        const std::string bookId = std::to_string(book.at("bookId").get<std::int64_t>());
        writeFile("webcall/getExamList/" + bookId + ".json",
                  json({{"status", 0}, {"bookId", book.at("bookId")}, {"examList", materials}}).dump(-1, ' ', false));
    }
    // Comes after the loop, which collects each book's id and name on the way.
    writeFile("webcall/getExamBookList/3.json", json({{"status", 0}, {"examBookList", books}}).dump(-1, ' ', false));
    // MP3s a teacher hands out as QR codes of their address: files/listening/links/<file>.
    for (const json& link : listening.value("links", json::array())) {
        // These recordings appear in no book or material list; their file name alone leads to
        // them.
        const auto utterance = speechfixture::SpeechFixture::speak(link.at("text").get<std::string>(),
                                                                   description_.at("voices").at("teacher"));
        media::PcmAudio audio;
        audio.samples = utterance.audio.samples;
        writeFile(fs::path("files/listening/links") / link.at("file").get<std::string>(), media::Mp3Encoder().encode(audio));
    }
}

// Creates missing parent folders and replaces an existing file. The path must be relative, since
// joining an absolute one to out_ would drop out_ altogether.
void DemoContent::writeFile(const fs::path& relative, const std::string& bytes) const
{
    const fs::path file = out_ / relative;
    fs::create_directories(file.parent_path());
    // Binary mode keeps packages and MP3s byte for byte, and line ends the same on each platform.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // Flushing pushes the buffered bytes out now, so a full disk shows here and not unnoticed when
    // the stream closes. A failed open is caught as well, because the stream stays in its failed
    // state.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace democontent
