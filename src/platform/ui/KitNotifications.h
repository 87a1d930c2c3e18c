/*
 * Gives the kit's notification names one shared definition, covering application state, keyboard,
 * text input, audio route and movie playback. Keyboard.cpp combines the keyboard names here with
 * the change-frame names and information keys that Keyboard.h adds to the same namespace.
 */
#pragma once

namespace ui::notifications {

// Names of the notifications the kit posts on the default notification centre.
inline constexpr const char* kApplicationDidFinishLaunching = "ApplicationDidFinishLaunching";
inline constexpr const char* kApplicationWillResignActive = "ApplicationWillResignActive";
inline constexpr const char* kApplicationDidEnterBackground = "ApplicationDidEnterBackground";
inline constexpr const char* kApplicationWillEnterForeground = "ApplicationWillEnterForeground";
inline constexpr const char* kApplicationDidBecomeActive = "ApplicationDidBecomeActive";
inline constexpr const char* kApplicationWillTerminate = "ApplicationWillTerminate";
inline constexpr const char* kApplicationDidReceiveMemoryWarning = "ApplicationDidReceiveMemoryWarning";
// The desktop has no protected data and never posts these two.
inline constexpr const char* kApplicationProtectedDataWillBecomeUnavailable = "ApplicationProtectedDataWillBecomeUnavailable";
inline constexpr const char* kApplicationProtectedDataDidBecomeAvailable = "ApplicationProtectedDataDidBecomeAvailable";
// Each will-name follows the will-change-frame notification at the start of a move; the matching
// did-name comes 0.25 seconds later unless another move or a reset cancels it.
inline constexpr const char* kKeyboardWillShow = "KeyboardWillShow";
inline constexpr const char* kKeyboardDidShow = "KeyboardDidShow";
inline constexpr const char* kKeyboardWillHide = "KeyboardWillHide";
inline constexpr const char* kKeyboardDidHide = "KeyboardDidHide";
inline constexpr const char* kTextFieldTextDidChange = "TextFieldTextDidChange";
// The text differs from the constant's name here and in the two names below, so a search for one
// does not find the other.
inline constexpr const char* kTextInputModeDidChange = "TextInputCurrentInputModeDidChange";
inline constexpr const char* kAudioRouteChange = "AudioSessionRouteChange";
inline constexpr const char* kMoviePlaybackDidFinish = "MoviePlayerPlaybackDidFinish";

} // namespace ui::notifications
