#pragma once

#include "platform/foundation/ArchiveValue.h"

#include <memory>
#include <vector>

// Lists of archivable records kept by value, written and read as archive lists of objects.
class ArchivedList {
public:
    template <class T>
    static fnd::ArchiveValue of(const std::vector<T>& records)
    {
        fnd::ArchiveArray list;
        list.reserve(records.size());
        for (const T& record : records) list.emplace_back(std::make_shared<T>(record));
        return fnd::ArchiveValue(std::move(list));
    }

    // The records of the list's objects of class T, in order; other entries are skipped.
    template <class T>
    static std::vector<T> read(const fnd::ArchiveValue& value)
    {
        std::vector<T> records;
        for (const auto& object : value.objectsAs<T>()) records.push_back(*object);
        return records;
    }
};
