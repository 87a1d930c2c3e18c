#pragma once

// Makes every record class of the core readable from keyed archives. Static libraries drop
// self-registering objects that nothing references, so registration is one explicit call,
// made by DataSource before it reads the stores (and by tests that unarchive records).
class CoreArchiveClasses {
public:
    static void registerAll();
};
