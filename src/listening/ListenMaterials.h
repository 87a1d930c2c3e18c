#pragma once

#include <cstddef>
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
    // Sticks the ticked materials to the top (ticks cleared), before the ones stuck earlier, each group in its
    // present order, and puts the rest in list order. Answers how many were ticked.
    static std::size_t stickSelected(std::vector<std::shared_ptr<Lesson>>& list);
    // Takes a material off the device: the registry lets it go when it is the current material (same key), its
    // MP3 is removed from the pupil's listening folder, it leaves the pupil's list, and the exam book's copy
    // of it can be downloaded again (status 0). The caller saves.
    static void deleteMaterial(const Lesson& material);
};
