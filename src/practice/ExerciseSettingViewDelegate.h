#pragma once

// Hears (every call optional) the practice settings popup: the settings were saved, and the popup starts hiding.
class ExerciseSettingViewDelegate {
public:
    virtual ~ExerciseSettingViewDelegate() = default;
    virtual void didFinishSetting() {}
    virtual void settingViewWillDismiss() {}
};
