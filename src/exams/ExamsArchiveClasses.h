#pragma once

// Makes the record classes of the timed tests readable from keyed archives; called at start-up (and by
// tests that unarchive them), as CoreArchiveClasses::registerAll is for the core.
class ExamsArchiveClasses {
public:
    static void registerAll();
};
