#pragma once

#include "messaging/chat/ChatRows.h"

#include <deque>
#include <mutex>
#include <vector>

// The rows made on the chat's queue for messages added at the end, waiting for the main loop: whatever was made
// before the main loop takes it goes into the table as one update, however many batches of messages it holds.
// Rows go in from any thread; a take posted when a batch opens keeps it in order with what the queue posts
// after it. A whole list made on the queue (a history window, a rebuild) closes the open batch first: the rows
// made after it go in a batch of their own, taken after that list is installed, and not before it, where the
// list would replace them.
class ChatRowBuffer {
public:
    // Adds rows to the open batch; true when this opened a batch (the caller posts one take to the main loop).
    bool add(std::vector<ChatRow> rows);
    // Closes the open batch, if any: the next rows open a new one.
    void close();
    // The oldest batch, empty when none waits.
    std::vector<ChatRow> take();

private:
    std::mutex mutex_;
    std::deque<std::vector<ChatRow>> batches_;
    bool open_ = false;
};
