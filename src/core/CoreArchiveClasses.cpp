/*
 * Registers the record classes with fnd::KeyedArchive, one call per class. DataSource's
 * constructor runs this first, because its restore of the records and collections unarchives
 * objects of these classes. A new class kept in an archive needs its own call here.
 */
#include "core/CoreArchiveClasses.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/BookCategory.h"
#include "core/ExamBook.h"
#include "core/Lesson.h"
#include "core/MoreApplicationInfo.h"
#include "core/Result.h"
#include "core/Student.h"
#include "core/request/CardAnswerInfo.h"
#include "core/request/HomeworkInfo.h"
#include "core/request/LessonInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "platform/foundation/KeyedArchive.h"

void CoreArchiveClasses::registerAll() {
    fnd::KeyedArchive::registerClass<AppInfo>();
    fnd::KeyedArchive::registerClass<AppSetting>();
    fnd::KeyedArchive::registerClass<Book>();
    fnd::KeyedArchive::registerClass<BookCategory>();
    fnd::KeyedArchive::registerClass<ExamBook>();
    fnd::KeyedArchive::registerClass<Lesson>();
    fnd::KeyedArchive::registerClass<Result>();
    fnd::KeyedArchive::registerClass<Student>();
    fnd::KeyedArchive::registerClass<MoreApplicationInfo>();
    fnd::KeyedArchive::registerClass<HomeworkInfo>();
    fnd::KeyedArchive::registerClass<LessonInfo>();
    fnd::KeyedArchive::registerClass<OtherHomeworkInfo>();
    fnd::KeyedArchive::registerClass<CardAnswerInfo>();
    // GroupInfo and TitleInfo have no include named after them; their declarations arrive through
    // the other headers.
    fnd::KeyedArchive::registerClass<GroupInfo>();
    fnd::KeyedArchive::registerClass<TitleInfo>();
}
