#pragma once

// The events a chat row and its bubbles raise up the responder chain, and the user-info keys they carry.
inline constexpr const char* kRouterEventChatCellBubbleTapEventName = "kRouterEventChatCellBubbleTapEventName";
inline constexpr const char* kRouterEventTextURLTapEventName = "kRouterEventTextURLTapEventName";
inline constexpr const char* kRouterEventAudioBubbleTapEventName = "kRouterEventAudioBubbleTapEventName";
inline constexpr const char* kRouterEventImageBubbleTapEventName = "kRouterEventImageBubbleTapEventName";
inline constexpr const char* kRouterEventChatCellVideoTapEventName = "kRouterEventChatCellVideoTapEventName";
inline constexpr const char* kRouterEventLocationBubbleTapEventName = "kRouterEventLocationBubbleTapEventName";
inline constexpr const char* kResendButtonTapEventName = "kResendButtonTapEventName";
inline constexpr const char* kRouterEventChatHeadImageTapEventName = "kRouterEventChatHeadImageTapEventName";
inline constexpr const char* kRouterEvenPKBubbleBeginChallengeEventName = "kRouterEvenPKBubbleBeginChallengeEventName";
inline constexpr const char* kRouterEvenPKBubbleRefuseChallengeEventName = "kRouterEvenPKBubbleRefuseChallengeEventName";
inline constexpr const char* kRouterEvenPKBubbleCheckInChallengeEventName = "kRouterEvenPKBubbleCheckInChallengeEventName";

// User-info keys: the row's model (a std::shared_ptr<MessageModel>), the cell to resend (ChatRowCell*), a
// tapped link (std::string).
inline constexpr const char* kMessageKey = "message";
inline constexpr const char* kShouldResendCell = "kShouldResendCell";
inline constexpr const char* kURLKey = "url";
