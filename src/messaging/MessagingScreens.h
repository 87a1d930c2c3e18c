#pragma once

// Sets the makers through which the shell opens the screens above it (ScreenMakers): the follow-read screen,
// the homework hub, the messaging hub, and the reload and clearing of the three notice lists.
class MessagingScreens {
public:
    static void installMakers();
    // Reloads the notice lists in the order challenges, teacher notices, system notices, friend requests.
    static void reloadNoticeLists();
    // Empties the in-memory rows of the three notice lists.
    static void clearNoticeLists();
    // Lets go of the three notice lists' screens with all their state; the next use makes them anew.
    static void releaseNoticeLists();
};
