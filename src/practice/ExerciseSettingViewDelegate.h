#pragma once

// Hears the practice settings popup: the settings were saved, and the popup starts hiding.
class ExerciseSettingViewDelegate {
public:
    virtual ~ExerciseSettingViewDelegate() = default;
    virtual void didFinishSetting() = 0;
    virtual void settingViewWillDismiss() = 0;
};
