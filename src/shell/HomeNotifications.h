#pragma once

// The notifications between the home screen, the main container and the messaging hub.
struct HomeNotifications {
    // Posted by the messaging hub; user info {"number": 1 or 0}: any challenge, chat, homework or system notice unread.
    static constexpr const char* kShowRedIcon = "mainViewShowRedIcom";
    static constexpr const char* kNumberKey = "number";
    // Posted by the messaging hub; user info {"honmworkCound": 1 or 0}: homework notices unread.
    static constexpr const char* kHomeworkShowRed = "mainHonmworkShowRed";
    static constexpr const char* kHomeworkCountKey = "honmworkCound";
    // Posted by the home screen before it opens the menu.
    static constexpr const char* kOpenMenu = "SideViewOpenMenuNotification";
    // Asks the messaging hub to recount the unread messages.
    static constexpr const char* kSetupUnreadMessageCount = "setupUnreadMessageCount";
    // Posted by the homework hub; user info {"unreadCount": N}.
    static constexpr const char* kUnreadHomeworkCount = "unreadHomeworkCount";
    static constexpr const char* kUnreadCountKey = "unreadCount";
};
