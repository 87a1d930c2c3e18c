#pragma once

#include <memory>
#include <string>
#include <vector>

class Lesson;

// Rules the listening-material screens share.
class ListenMaterials {
public:
    // The name of the pupil's exam book whose id is the material's bookIndexID; the material's own name when
    // there is no such book or its name is empty.
    static std::string bookNameOf(const Lesson& lesson);
    // "mm:ss" of whole seconds; minutes may pass 99 (6005 s reads "100:05").
    static std::string timeText(double seconds);
    // Stuck materials first in their present order, then the others by download date, oldest first.
    static void putInListOrder(std::vector<std::shared_ptr<Lesson>>& list);
};
