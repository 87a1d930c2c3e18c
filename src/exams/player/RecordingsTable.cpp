/*
 * Keeps the book on a test's recordings under one mutex: an item enters converting_ when its
 * conversion starts and leaves it when the conversion ends, into recordings_ or unanswered_. A
 * start must therefore be reported before its end. close() settles what is still converting and
 * shuts recordings_ to later entries.
 */
#include "exams/player/RecordingsTable.h"

#include <algorithm>

void RecordingsTable::conversionStarted(const std::string& item)
{
    std::lock_guard lock(mutex_);
    converting_.push_back(item);
}

void RecordingsTable::conversionFinished(const std::optional<exams::ConvertedRecording>& converted,
                                         const std::string& item)
{
    std::lock_guard lock(mutex_);
    const auto found = std::find(converting_.begin(), converting_.end(), item);
    if (found == converting_.end()) return;  // counted when the table was closed
    // Removes one entry only; an item with two conversions under way stays listed for the other.
    converting_.erase(found);
    if (!converted) {
        addUnanswered(item);
    } else if (!closed_) {
        // A group recorded into one file keeps its last window's recording.
        recordings_[converted->entryName] = converted->file;
        unanswered_.erase(std::remove(unanswered_.begin(), unanswered_.end(), item), unanswered_.end());
    }
}

void RecordingsTable::unanswered(const std::string& item)
{
    std::lock_guard lock(mutex_);
    addUnanswered(item);
}

// Callers already hold mutex_; one thread must not lock a std::mutex twice, so no lock is taken
// here.
void RecordingsTable::addUnanswered(const std::string& item)
{
    if (std::find(unanswered_.begin(), unanswered_.end(), item) == unanswered_.end()) unanswered_.push_back(item);
}

std::size_t RecordingsTable::pending() const
{
    std::lock_guard lock(mutex_);
    return converting_.size();
}

exams::ResultZip::Recordings RecordingsTable::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    // With converting_ = {A, B} both become unanswered, and their late results find no entry and
    // are dropped.
    for (const auto& item : converting_) addUnanswered(item);
    converting_.clear();
    return recordings_;
}

exams::ResultZip::Recordings RecordingsTable::recordings() const
{
    std::lock_guard lock(mutex_);
    return recordings_;
}

std::vector<std::string> RecordingsTable::unansweredItems() const
{
    std::lock_guard lock(mutex_);
    return unanswered_;
}
