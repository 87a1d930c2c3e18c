/*
 * Looks up the app's settings and the current device's audio session anew at each call, keeping
 * neither.
 */
#include "practice/ExerciseScreen.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "platform/media/MediaDevices.h"

namespace practice {

AppSetting& ExerciseScreen::setting()
{
    return *DataSource::sharedDataSource()->appSetting();
}

media::AudioSession& ExerciseScreen::session()
{
    return media::MediaDevices::current()->audioSession();
}

}  // namespace practice
