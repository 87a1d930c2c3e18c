/*
 * Chooses the parser object for a server reply from its request type. A single static table pairs
 * a type number with a class name and a factory; `nameForType` reads the name, `make` runs the
 * factory, and both fall back to plain `DataParser` when the type is not in the table. Because the
 * two methods share the table and the fallback, the name reported for a type and the class built
 * for it stay in step as long as each row is written consistently.
 */
#include "core/request/ParserKinds.h"

#include "core/request/BindTelephoneNumberDataParser.h"
#include "core/request/BindInfoDataParser.h"
#include "core/request/BookInfoDataParser.h"
#include "core/request/BookListDataParser.h"
#include "core/request/CardExamDataParser.h"
#include "core/request/CategoryDataParser.h"
#include "core/request/CityInfoDataParser.h"
#include "core/request/ErrorWordDataParser.h"
#include "core/request/ExamLessonListDataParser.h"
#include "core/request/ExamListDataParser.h"
#include "core/request/FeedbackDataParser.h"
#include "core/request/GenMacDataParser.h"
#include "core/request/HomeworkDataParser.h"
#include "core/request/NewVersionDataParser.h"
#include "core/request/OtherHomeworkDataParser.h"
#include "core/request/RecordScoreDataParser.h"
#include "core/request/ReBindDataParser.h"
#include "core/request/RegisterDataParser.h"
#include "core/request/RequestType.h"
#include "core/request/SchoolInfoDataParser.h"
#include "core/request/SubmitAnswerDataParser.h"
#include "core/request/SubmitCardAnswerDataParser.h"
#include "core/request/UserInfoDataParser.h"
#include "core/transfer/ImageDataParser.h"

#include <functional>
#include <map>

namespace {

using Factory = std::function<std::shared_ptr<DataParser>(std::string, int, std::weak_ptr<DataParserDelegate>)>;

// One row of the table. The name is a string literal, so the bare pointer stays valid for the life
// of the program.
struct Kind {
    const char* name;
    // Builds the parser that `name` stands for. The two are stored side by side because a class
    // cannot be made from its name at run time.
    Factory make;
};

// Makes the row for parser class T. T must derive from DataParser and be constructible from (data,
// type, delegate), which the parsers get by inheriting the base constructors. The name is passed
// by hand and not derived from T, so renaming a class means changing its literal in the table too.
template <class T>
Kind kindOf(const char* name)
{
    // The parser has to be created as a shared_ptr, since the `parse` methods call
    // `shared_from_this()` to stay alive until their main-loop step. The lambda captures nothing,
    // so one row can serve any number of requests.
    return {name, [](std::string data, int type, std::weak_ptr<DataParserDelegate> delegate) {
                return std::static_pointer_cast<DataParser>(std::make_shared<T>(std::move(data), type, std::move(delegate)));
            }};
}

// Built on the first call and read-only afterwards; C++ makes that first initialisation happen
// once even with several threads. Types may share a class, as the two score reports and the two
// wrong-word requests do, but a type may have only one row: a second row with the same key would
// be silently dropped by the map.
const std::map<int, Kind>& kinds()
{
    static const std::map<int, Kind> table = {
        {kRequestTypeGetBooksByDomain, kindOf<BookListDataParser>("BookListDataParser")},
        {kRequestTypeGetBookListByTypes, kindOf<BookListDataParser>("BookListDataParser")},
        {kRequestTypeGetExamBookList, kindOf<ExamListDataParser>("ExamListDataParser")},
        {kRequestTypeGetExamList, kindOf<ExamLessonListDataParser>("ExamLessonListDataParser")},
        {kRequestTypeSubmitAnswer, kindOf<SubmitAnswerDataParser>("SubmitAnswerDataParser")},
        {kRequestTypeGetBookType, kindOf<CategoryDataParser>("CategoryDataParser")},
        {kRequestTypeGetLessonsByBookIdByOrder, kindOf<BookInfoDataParser>("BookInfoDataParser")},
        {kRequestTypeGetLastVersion, kindOf<NewVersionDataParser>("NewVersionDataParser")},
        {kRequestTypeRegister, kindOf<RegisterDataParser>("RegisterDataParser")},
        {kRequestTypeGenUniqueMac, kindOf<GenMacDataParser>("GenMacDataParser")},
        {kRequestTypeBoundPhoneNum, kindOf<BindTelephoneNumberDataParser>("BindTelephoneNumberDataParser")},
        {kRequestTypeGetHomework, kindOf<HomeworkDataParser>("HomeworkDataParser")},
        {kRequestTypeGetOtherHomeWorks, kindOf<OtherHomeworkDataParser>("OtherHomeworkDataParser")},
        {kRequestTypeGetCardExam, kindOf<CardExamDataParser>("CardExamDataParser")},
        {kRequestTypeSubmitCardAnswer, kindOf<SubmitCardAnswerDataParser>("SubmitCardAnswerDataParser")},
        {kRequestTypeDownloadImg, kindOf<ImageDataParser>("ImageDataParser")},
        {kRequestTypeRecordScore, kindOf<RecordScoreDataParser>("RecordScoreDataParser")},
        {kRequestTypeListenScore2, kindOf<RecordScoreDataParser>("RecordScoreDataParser")},
        {kRequestTypeGetBindRecord, kindOf<BindInfoDataParser>("BindInfoDataParser")},
        {kRequestTypeReBind, kindOf<ReBindDataParser>("ReBindDataParser")},
        {kRequestTypeGetDomainsByDistrict, kindOf<SchoolInfoDataParser>("SchoolInfoDataParser")},
        {kRequestTypeGetCities, kindOf<CityInfoDataParser>("CityInfoDataParser")},
        {kRequestTypeLogin, kindOf<UserInfoDataParser>("UserInfoDataParser")},
        {kRequestTypeGetFeedbackOfPatriarch, kindOf<FeedbackDataParser>("FeedbackDataParser")},
        {kRequestTypeGetErrorWordsMess, kindOf<ErrorWordDataParser>("ErrorWordDataParser")},
        {kRequestTypeGetWrongWordsMess, kindOf<ErrorWordDataParser>("ErrorWordDataParser")},
    };
    return table;
}

}  // namespace

std::string ParserKinds::nameForType(int requestType)
{
    // A type without a row gives "DataParser", the class that `make` builds for it.
    auto found = kinds().find(requestType);
    return found == kinds().end() ? "DataParser" : found->second.name;
}

std::shared_ptr<DataParser> ParserKinds::make(std::string data, int requestType, std::weak_ptr<DataParserDelegate> delegate)
{
    auto found = kinds().find(requestType);
    // An unlisted type is not an error: the base parser takes it, still carrying its type number
    // and delegate.
    if (found == kinds().end())
        return std::make_shared<DataParser>(std::move(data), requestType, std::move(delegate));
    return found->second.make(std::move(data), requestType, std::move(delegate));
}
