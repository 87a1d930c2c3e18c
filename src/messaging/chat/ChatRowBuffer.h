#pragma once

#include "messaging/chat/ChatRows.h"

#include <mutex>
#include <vector>

// The rows made on the chat's queue for messages added at the end, waiting for the main loop: whatever was made
// before the main loop takes it goes into the table as one update, however many batches of messages it holds.
// Rows go in from any thread; a take posted when the buffer was empty keeps them in order with what the queue
// posts after them.
class ChatRowBuffer {
public:
    // Adds rows at the end; true when the buffer was empty (the caller posts one take to the main loop).
    bool add(std::vector<ChatRow> rows);
    // Everything waiting, oldest first; the buffer is empty after.
    std::vector<ChatRow> take();

private:
    std::mutex mutex_;
    std::vector<ChatRow> rows_;
};
