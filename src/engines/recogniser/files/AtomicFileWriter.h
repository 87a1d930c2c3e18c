// Whole-file writes that never leave a half-written file under the final name.
//
// The bytes go to a new temporary file beside the target (created exclusively,
// so that nothing else is overwritten), which then takes the target's place in
// one step (swapped with an existing target, whose old bytes are then removed;
// renamed otherwise): a reader, or a process killed mid-write, sees either the
// old file or the complete new one.
#pragma once

#include <string>
#include <string_view>

class AtomicFileWriter {
 public:
  // False when the temporary file cannot be created or written, or cannot replace the target;
  // the target is then left as it was and no temporary file remains.
  static bool write(const std::string& path, std::string_view bytes);
  // Like write, but a target that already holds exactly these bytes is left alone (a grammar
  // compiled again into its folder rewrites only the files that differ).
  static bool writeIfChanged(const std::string& path, std::string_view bytes);
};
