#include "exams/player/RecordingsTable.h"

void RecordingsTable::conversionStarted()
{
    std::lock_guard lock(mutex_);
    ++pending_;
}

void RecordingsTable::conversionFinished(const std::optional<exams::ConvertedRecording>& converted)
{
    std::lock_guard lock(mutex_);
    if (pending_ > 0) --pending_;
    if (converted && !closed_) recordings_[converted->entryName] = converted->file;
}

std::size_t RecordingsTable::pending() const
{
    std::lock_guard lock(mutex_);
    return pending_;
}

exams::ResultZip::Recordings RecordingsTable::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    return recordings_;
}

exams::ResultZip::Recordings RecordingsTable::recordings() const
{
    std::lock_guard lock(mutex_);
    return recordings_;
}
