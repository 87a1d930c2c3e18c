// libFuzzer target: a chat message stanza as any pupil can send it to a friend, read as the IM
// client reads it: the stanza, the delay stamp, the ext and the bodies. The input is the stanza's
// XML text; it is also read as a bare delay stamp.
#include "platform/services/im/XmppStanzas.h"

#include <strophe.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static xmpp_ctx_t* const ctx = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)svc::XmppStanzas::parseStamp(text);
    xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, text.c_str());
    if (!stanza)
        return 0;
    if (auto message = svc::XmppStanzas::parseMessage(stanza, "localhost", 1'700'000'000'000)) {
        if (message->bodies.empty())
            std::abort();  // a message is never without a body
        for (const auto& body : message->bodies)
            (void)svc::ImMessageBody::fromJson(body.toJson());
        // What was read goes back out as a stanza without trouble.
        xmpp_stanza_t* back = svc::XmppStanzas::message(ctx, *message, "localhost");
        if (back)
            xmpp_stanza_release(back);
    }
    xmpp_stanza_release(stanza);
    return 0;
}
