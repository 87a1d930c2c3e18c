#pragma once

#include <map>
#include <string>
#include <vector>

namespace fnd {
struct Date;
}

// The MP3 recordings of one follow-read round kept beside its recordings zip, in a folder of their
// own named by the round's date ("round-YYYYMMDDhhmmss" in the temporary folder), until the zip
// was received. The screen's own MP3 files are shared by every round and go when the pupil leaves
// the screen; these copies let a lost zip be packed again, and tell when both are gone.
class RoundRecordings {
public:
    static std::string folder(const fnd::Date& resultDate);
    // The zip of the round's recordings in the temporary folder: the date's six fields written with zero
    // padding ("%04d%02d%02d%02d%02d%02d.zip"), so that no two dates share a name.
    static std::string zipPath(const fnd::Date& resultDate);
    // Copies the entries (entry name to MP3 path) whose file exists into the round's folder.
    static void keep(const fnd::Date& resultDate, const std::map<std::string, std::string>& entries);
    // When the round's zip is missing, packs it again from the kept recordings; true when the zip
    // exists afterwards.
    static bool repack(const fnd::Date& resultDate);
    // True when neither the zip nor any kept recording is left.
    static bool lost(const fnd::Date& resultDate);
    // Drops the kept recordings (once the zip was received).
    static void discard(const fnd::Date& resultDate);
    // At start-up: removes every round's zip and kept recordings in the temporary folder whose round is
    // not among `claimed` (the dates of the stored rounds); other files there are left alone.
    static void removeUnclaimed(const std::vector<fnd::Date>& claimed);
};
