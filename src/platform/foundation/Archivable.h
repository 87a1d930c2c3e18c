#pragma once

#include <string>

namespace fnd {

class KeyedArchiver;
class KeyedUnarchiver;

// A record that can be written to and read from a keyed archive, field by field.
// Decoding starts from a default-constructed object: a key missing from the archive
// leaves the field at zero, empty or false.
class Archivable {
public:
    virtual ~Archivable() = default;

    // The name the class is stored under; registered with KeyedArchive::registerClass.
    virtual std::string archiveClassName() const = 0;
    // The record layout version written with every object (readers see it in the unarchiver).
    virtual int archiveVersion() const { return 1; }

    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
    virtual void decodeWithCoder(const KeyedUnarchiver& coder) = 0;
};

} // namespace fnd
