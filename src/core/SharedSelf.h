#pragma once

#include <memory>

// The object as a shared pointer: itself when a shared pointer holds it,
// otherwise a copy (for callers that take records by shared pointer, such as
// the path function, when the record lives elsewhere).
template <class T>
std::shared_ptr<const T> sharedSelf(const T& object) {
    if (auto self = object.weak_from_this().lock()) return self;
    return std::make_shared<const T>(object);
}
