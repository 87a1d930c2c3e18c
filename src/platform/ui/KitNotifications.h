#pragma once

namespace ui::notifications {

// Names of the notifications the kit posts on the default notification centre.
inline constexpr const char* kApplicationDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminate = "UIApplicationWillTerminateNotification";
inline constexpr const char* kKeyboardWillShow = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShow = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHide = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHide = "UIKeyboardDidHideNotification";
inline constexpr const char* kTextFieldTextDidChange = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextInputModeDidChange = "UITextInputCurrentInputModeDidChangeNotification";
inline constexpr const char* kAudioRouteChange = "AVAudioSessionRouteChangeNotification";
inline constexpr const char* kMoviePlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";

} // namespace ui::notifications
