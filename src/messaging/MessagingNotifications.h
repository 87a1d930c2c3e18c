#pragma once

// The notifications between the messaging hub, its lists and the IM start-up, on the default centre.
struct MessagingNotifications {
    // Asks the hub to recount the friend requests not yet answered.
    static constexpr const char* kSetupUntreatedApplyCount = "setupUntreatedApplyCount";
    // Asks the system message list to read its notices again.
    static constexpr const char* kSystemMessageReloadTableView = "systemMessageReloadTableView";
    // Asks the friend list to read the buddies again.
    static constexpr const char* kSetUpBuddyList = "setUpBuddyList";
    // The friends cache was written from a friend-list reply: what names friends shows them again.
    static constexpr const char* kFriendsCacheChanged = "friendsCacheChanged";
    // Posted by the IM start-up; user info {"connectionState": the IM client's state}.
    static constexpr const char* kDidConnectionStateChanged = "didConnectionStateChanged";
    static constexpr const char* kConnectionStateKey = "connectionState";
};
