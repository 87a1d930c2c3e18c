#pragma once

class DictationSettingView;

// Hears the dictation settings popup. Every call is optional; each passes the popup.
class DictationSettingViewDelegate {
public:
    virtual ~DictationSettingViewDelegate() = default;
    virtual void willShowDictationSettingView(DictationSettingView&) {}
    virtual void didShowDictationSettingView(DictationSettingView&) {}
    virtual void willDismissDictationSettingView(DictationSettingView&) {}
    virtual void didDismissDictationSettingView(DictationSettingView&) {}
    // The confirm strip was tapped: sent before the popup closes and before the activity is stored.
    virtual void DictationSettingViewDonePressed(DictationSettingView&) {}
};
