/*
 * Creates the shared context on first use and never destroys it.
 */
#include "exams/YCDataInfo.h"

YCDataInfo& YCDataInfo::sharedDataInfo()
{
    static YCDataInfo* const instance = new YCDataInfo();
    return *instance;
}
