#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class SideMenuController;
class ViewController;
}

// The four places that enter the main container once an account is known.
enum class EntryVariant { StartUp, Guest, LoginReply, Registration };

// Enters the main container (the messaging hub as menu, the home screen as content) and signs the
// account in to the IM service, one sequence for every variant:
//   1. the IM user name "DOMAINID_USERID" from the current AppInfo (ImCredentials);
//   2. the IM login with it and the account's IM password (ImCredentials);
//   (login reply: the typed user name joins the remembered names)
//   3. the container: menu, content, black shadow, edge offset 55 (0 at start-up on a tablet), zoom 0.75;
//   4. shown: start-up hides the bar and pushes without animation; guest and login reply push without
//      animation; registration replaces the top (the success page), animated;
//   (login reply: the data source is saved)
// The sequence does not wait for the IM login. Its completion, on the main loop: without login
// information or with an error, the HUDs over `hudOwner`'s view are hidden and nothing else happens;
// otherwise automatic IM login is switched off, the login reply and registration variants reload the
// notice lists and post "setupUnreadMessageCount", then the IM data is imported and, without an error,
// loaded.
class MainContainerEntry {
public:
    // The edge offset of the variant on the current device.
    static double edgeOffset(EntryVariant variant);

    // `typedUserName`: what the pupil typed on the login screen (login reply only; remembered with
    // DataSource::saveUserName). Returns the container it showed.
    static std::shared_ptr<ui::SideMenuController> enter(EntryVariant variant, ui::NavigationController& navigation,
                                                         ui::ViewController* hudOwner,
                                                         const std::optional<std::string>& typedUserName = std::nullopt);
};
