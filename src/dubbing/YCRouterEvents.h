/*
 * Names the events that views raise and screens answer through routerEvent. Receivers compare the
 * text, not the constant, so two constants with equal text are one event to them. Being inline,
 * the constants can be included in many source files without clashing.
 */
#pragma once

// The gallery's routed event names. Each constant's text is its own name, except the empty-list view's
// refresh, whose text is the title bar's refresh: a screen that refreshes on one refreshes on the other.
inline constexpr const char* kRouterEventConfirmHeadEventNamePlay = "kRouterEventConfirmHeadEventNamePlay";
inline constexpr const char* kRouterEventConfirmHeadEventNameComment = "kRouterEventConfirmHeadEventNameComment";
inline constexpr const char* kRouterEventConfirmHeadEventNameShare = "kRouterEventConfirmHeadEventNameShare";
inline constexpr const char* kRouterEventConfirmHeadEventNameiPadPlay = "kRouterEventConfirmHeadEventNameiPadPlay";
inline constexpr const char* kRouterEventConfirmHeadEventNameiPadComment = "kRouterEventConfirmHeadEventNameiPadComment";
inline constexpr const char* kRouterEventConfirmHeadEventNameiPadShare = "kRouterEventConfirmHeadEventNameiPadShare";
// YCPraiseView raises it with "praiseView", a raw pointer to the view, and "indexPath" when the
// view has one.
inline constexpr const char* kRouterEventConfirmHeadEventNamePraise = "kRouterEventConfirmHeadEventNamePraise";
// Both the sharing screen and the classmate picker close on it, and the picker then posts no
// choice.
inline constexpr const char* kRouterEventConfirmHeadEventNameBack = "kRouterEventConfirmHeadEventNameBack";
inline constexpr const char* kRouterEventConfirmHeadEventNameRefresh = "kRouterEventConfirmHeadEventNameRefresh";
inline constexpr const char* kRouterEventConfirmNullEventNameRefresh = "kRouterEventConfirmHeadEventNameRefresh";
// The picker answers by posting its choice and closing.
inline constexpr const char* kRouterEventConfirmHeadEventNameConfirm = "kRouterEventConfirmHeadEventNameConfirm";
inline constexpr const char* kRouterEventConfirmSimpleFilmEventNameSelected =
    "kRouterEventConfirmSimpleFilmEventNameSelected";
inline constexpr const char* kRouterEventConfirmShareEventNameSchool = "kRouterEventConfirmShareEventNameSchool";
inline constexpr const char* kRouterEventConfirmShareEventNameWeixin = "kRouterEventConfirmShareEventNameWeixin";
// Carries "indexPath" and "isSelected", the state after the press. The picker reads both with
// at(), so a sender must supply both.
inline constexpr const char* kRouterEventConfirmCellEventNameSelect = "kRouterEventConfirmCellEventNameSelect";
// Raised under plain names.
inline constexpr const char* kRouterEventNullRefreshiPad = "kRouterEventConfirmNullEventNameRefreshiPad";
inline constexpr const char* kRouterEventSendRequest = "kRouterEventSendRequest";
inline constexpr const char* kRouterEventCommentViewWillHide = "kRouterEventCommentViewWillHide";
inline constexpr const char* kRouterEventReplayMessage = "kRouterEventReplayMessage";
inline constexpr const char* kRouterEventTextViewShouldBeginEditing = "kRouterEventTextViewShouldBeginEditing";
