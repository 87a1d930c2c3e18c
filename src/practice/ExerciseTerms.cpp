/*
 * Fetches the application's setting and the current device's audio session afresh on each call,
 * keeping neither between calls.
 */
#include "practice/ExerciseTerms.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "platform/media/MediaDevices.h"

namespace practice {

AppSetting& ExerciseTerms::setting()
{
    return *DataSource::sharedDataSource()->appSetting();
}

media::AudioSession& ExerciseTerms::session()
{
    return media::MediaDevices::current()->audioSession();
}

}  // namespace practice
