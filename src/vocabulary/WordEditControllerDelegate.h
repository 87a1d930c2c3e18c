#pragma once

#include "vocabulary/WordsRecord.h"

#include <memory>

// Hears the bulk editor hand the notebook's list and its next page back.
class WordEditControllerDelegate {
public:
    virtual ~WordEditControllerDelegate() = default;
    virtual void wordEditPopWithArray(std::shared_ptr<WordsRecord::List>, int) {}
};
