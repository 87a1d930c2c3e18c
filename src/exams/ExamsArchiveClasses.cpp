/*
 * Registers YCResult with the keyed archive so that it can be read back.
 */
#include "exams/ExamsArchiveClasses.h"

#include "exams/answers/YCResult.h"
#include "platform/foundation/KeyedArchive.h"

void ExamsArchiveClasses::registerAll() { fnd::KeyedArchive::registerClass<YCResult>(); }
