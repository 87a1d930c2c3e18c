#include "core/CoreArchiveClasses.h"

#include "core/AppInfo.h"
#include "core/MoreApplicationInfo.h"
#include "core/Result.h"
#include "core/Student.h"
#include "platform/foundation/KeyedArchive.h"

void CoreArchiveClasses::registerAll() {
    fnd::KeyedArchive::registerClass<AppInfo>();
    fnd::KeyedArchive::registerClass<Result>();
    fnd::KeyedArchive::registerClass<Student>();
    fnd::KeyedArchive::registerClass<MoreApplicationInfo>();
}
