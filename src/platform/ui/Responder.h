#pragma once

#include "platform/ui/KeyPress.h"
#include "platform/ui/UserInfo.h"

#include <string>

namespace ui {

// A link in the responder chain: view → superview → controller → containers → window → application.
class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const = 0;

    // Sends a named event up the chain; a responder that handles it overrides this and may call the base to pass it on.
    virtual void routerEvent(const std::string& name, const UserInfo& userInfo);
    // Offers a key press to this responder and then up the chain; true when someone took it.
    virtual bool pressKey(const KeyPress& key);

    virtual bool canBecomeFirstResponder() const { return false; }
    // Text inputs override these to consult their delegates and begin or end editing.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static Responder* firstResponder();

protected:
    virtual bool handleKey(const KeyPress&) { return false; }
    void forgetFirstResponder();
};

} // namespace ui
