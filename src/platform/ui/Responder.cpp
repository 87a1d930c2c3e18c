#include "platform/ui/Responder.h"

namespace ui {

namespace {
Responder*& first()
{
    static Responder* responder = nullptr;
    return responder;
}
} // namespace

void Responder::routerEvent(const std::string& name, const UserInfo& userInfo)
{
    if (auto* next = nextResponder()) next->routerEvent(name, userInfo);
}

bool Responder::pressKey(const KeyPress& key)
{
    for (Responder* r = this; r; r = r->nextResponder())
        if (r->handleKey(key)) return true;
    return false;
}

bool Responder::becomeFirstResponder()
{
    if (!canBecomeFirstResponder()) return false;
    // The current first responder may refuse to give up (a text input whose delegate wants it to stay).
    if (first() && first() != this && !first()->resignFirstResponder()) return false;
    first() = this;
    return true;
}

bool Responder::resignFirstResponder()
{
    if (first() == this) first() = nullptr;
    return true;
}

bool Responder::isFirstResponder() const { return first() == this; }

Responder* Responder::firstResponder() { return first(); }

void Responder::forgetFirstResponder()
{
    if (first() == this) first() = nullptr;
}

} // namespace ui
