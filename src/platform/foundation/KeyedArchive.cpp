/*
 * Turns trees of archive values into JSON text and back, with dates, data, dictionaries and
 * objects marked by "$" tags. Writing goes from archivedData through toJson, which hands each
 * object a fresh KeyedArchiver to fill. Reading goes from unarchive through fromJson, which makes
 * each object from the factory registered for its class name and lets it decode its fields, so
 * classes must be registered before an archive is read. Problems in the structure refuse the whole
 * archive; fields that are missing or of an unexpected kind are only noted in the thread's
 * innermost DefaultedFields.
 */
#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Overloaded.h"

#include <map>
#include <mutex>
#include <utility>

namespace fnd {
namespace {

using nlohmann::json;

constexpr const char* kFormatName = "parlora.keyed";

struct Registry {
    std::mutex mutex;
    std::map<std::string, KeyedArchive::Factory, std::less<>> factories;
};

// Built at the first call, so classes may register from static initialisers of other source files
// in any order.
Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<Archivable> makeObject(const std::string& name) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.factories.find(name);
    // The factory runs with the mutex held, so it must not register or look up classes itself.
    // Decoding happens after the lock is gone, which lets nested objects come back here.
    return it == reg.factories.end() ? nullptr : it->second();
}

json dateToJson(const Date& date) {
    return json{{"$date", date.secondsSince1970}};
}

// Innermost live collector of this thread; null when nobody collects, and notes are then dropped.
thread_local DefaultedFields* liveDefaulted = nullptr;
// The class whose record is being decoded on this thread.
thread_local const std::string* decodingClass = nullptr;

// Notes the first problem of a strict read; lenient reads pass no report.
void report(std::string* problem, const std::string& message) {
    // Decoding goes on after a problem, so the first one is kept and later ones do not replace it.
    if (problem && problem->empty()) *problem = message;
}

// The object's layout version: 1 when not stored; nullopt when it is no integer or not one the class writes.
std::optional<int> objectVersion(const json& object, const Archivable& instance) {
    auto version = object.find("$version");
    if (version == object.end()) return 1;
    if (!version->is_number_integer() && !version->is_number_unsigned()) return std::nullopt;
    const std::int64_t number = JsonInput::integerOf(*version);
    // A class whose archiveVersion() is 2 reads 1 and 2 and refuses 3, as it cannot know a later
    // layout.
    if (number < 1 || number > instance.archiveVersion()) return std::nullopt;
    return static_cast<int>(number);
}

// Needs "$class" to be present, since name is used unchecked; taggedFromJson tests that first. The
// instance is made before the version is checked because it tells the highest version allowed.
ArchiveValue objectFromJson(const json& object, std::string* problem) {
    auto name = object.find("$class");
    if (!name->is_string()) {
        report(problem, "an object without a class name");
        return {};
    }
    auto instance = makeObject(name->get<std::string>());
    if (!instance) {
        report(problem, "an object of the unknown class " + name->get<std::string>());
        return {};
    }
    auto version = objectVersion(object, *instance);
    if (!version) {
        report(problem, "an object of the class " + name->get<std::string>() + " with a wrong version");
        return {};
    }
    static const json noFields = json::object();
    auto fields = object.find("fields");
    // Missing fields are no problem, but fields of another kind are; either way decoding goes on
    // with an empty dictionary.
    if (fields != object.end() && !fields->is_object()) report(problem, "an object whose fields are no dictionary");
    const json& fieldJson = (fields != object.end() && fields->is_object()) ? *fields : noFields;
    const std::string className = name->get<std::string>();
    // Objects inside the fields decode within the call below and set their own name. Putting the
    // outer name back afterwards keeps later notes under the right class.
    const std::string* outerClass = std::exchange(decodingClass, &className);
    instance->decodeWithCoder(KeyedUnarchiver(fieldJson, *version, problem));
    decodingClass = outerClass;
    return ArchiveValue(instance);
}

ArchiveValue dictionaryFromJson(const json& dict, std::string* problem) {
    ArchiveDictionary dictionary;
    for (auto it = dict.begin(); it != dict.end(); ++it)
        dictionary.emplace(it.key(), KeyedArchive::fromJson(it.value(), problem));
    return ArchiveValue(std::move(dictionary));
}

// Tags are tried in a fixed order and, apart from "$class", count only with a value of the right
// kind: {"$date":"x"} matches nothing and is reported.
ArchiveValue taggedFromJson(const json& object, std::string* problem) {
    if (auto date = object.find("$date"); date != object.end() && date->is_number())
        return ArchiveValue(Date{date->get<double>()});
    if (auto data = object.find("$data"); data != object.end() && data->is_string()) {
        auto bytes = Base64::decode(data->get<std::string>());
        if (!bytes) report(problem, "data that is no base64");
        return ArchiveValue(ArchiveData{bytes.value_or(std::string())});
    }
    if (auto dict = object.find("$dict"); dict != object.end() && dict->is_object())
        return dictionaryFromJson(*dict, problem);
    if (object.contains("$class")) return objectFromJson(object, problem);
    report(problem, "a value of no known kind");
    return {};
}

} // namespace

// ---- KeyedArchiver ----

void KeyedArchiver::encodeInt(std::string_view key, std::int64_t value) { fields_[std::string(key)] = value; }
void KeyedArchiver::encodeDouble(std::string_view key, double value) { fields_[std::string(key)] = value; }
void KeyedArchiver::encodeFloat(std::string_view key, double value) {
    // Rounds to float precision first, so 0.1 is stored as about 0.100000001 and a reader gets
    // what a float would hold.
    fields_[std::string(key)] = static_cast<double>(static_cast<float>(value));
}
void KeyedArchiver::encodeBool(std::string_view key, bool value) { fields_[std::string(key)] = value; }
void KeyedArchiver::encodeString(std::string_view key, const std::string& value) { fields_[std::string(key)] = value; }
void KeyedArchiver::encodeDate(std::string_view key, const std::optional<Date>& value) {
    // An absent date is stored as null rather than left out, because decodeDate takes null as
    // fitting but notes a missing key.
    fields_[std::string(key)] = value ? dateToJson(*value) : json(nullptr);
}
void KeyedArchiver::encodeValue(std::string_view key, const ArchiveValue& value) {
    fields_[std::string(key)] = KeyedArchive::toJson(value);
}

// ---- KeyedUnarchiver ----

bool KeyedUnarchiver::containsKey(std::string_view key) const { return fields_.contains(key); }

// Notes a missing or unfitting value but still returns an unfitting one: the caller then converts
// it, or in decodeString tests it again. Null comes back only for a missing key.
const json* KeyedUnarchiver::field(std::string_view key, bool (*fits)(const json&)) const {
    auto it = fields_.find(key);
    if (it == fields_.end() || !fits(*it)) DefaultedFields::note(decodingClass ? *decodingClass : std::string("?"), key);
    return it == fields_.end() ? nullptr : &*it;
}

std::int64_t KeyedUnarchiver::decodeInt(std::string_view key) const {
    auto value = field(key, [](const json& v) { return v.is_number(); });
    return value ? KeyedArchive::fromJson(*value, problem_).toInt() : 0;
}
double KeyedUnarchiver::decodeDouble(std::string_view key) const {
    auto value = field(key, [](const json& v) { return v.is_number(); });
    return value ? KeyedArchive::fromJson(*value, problem_).toDouble() : 0.0;
}
bool KeyedUnarchiver::decodeBool(std::string_view key) const {
    auto value = field(key, [](const json& v) { return v.is_boolean() || v.is_number(); });
    return value ? KeyedArchive::fromJson(*value, problem_).toBool() : false;
}
std::string KeyedUnarchiver::decodeString(std::string_view key) const {
    auto value = field(key, [](const json& v) { return v.is_string(); });
    return value && value->is_string() ? value->get<std::string>() : std::string();
}
std::optional<Date> KeyedUnarchiver::decodeDate(std::string_view key) const {
    auto value = field(key, [](const json& v) { return v.is_null() || (v.is_object() && v.contains("$date")); });
    return value ? KeyedArchive::fromJson(*value, problem_).toDate() : std::nullopt;
}
ArchiveValue KeyedUnarchiver::decodeValue(std::string_view key) const {
    auto value = field(key, [](const json&) { return true; });
    return value ? KeyedArchive::fromJson(*value, problem_) : ArchiveValue();
}

// ---- DefaultedFields ----

DefaultedFields::DefaultedFields() : outer_(std::exchange(liveDefaulted, this)) {}
// Collectors nest like a stack: each must end on the thread that made it, in reverse order of
// making. While an inner one lives, the outer one receives no notes.
DefaultedFields::~DefaultedFields() { liveDefaulted = outer_; }

void DefaultedFields::note(std::string_view className, std::string_view key) {
    if (liveDefaulted) liveDefaulted->fields_.push_back(std::string(className) + "." + std::string(key));
}

// ---- KeyedArchive ----

void KeyedArchive::registerClass(const std::string& name, Factory factory) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.factories[name] = std::move(factory);
}

bool KeyedArchive::isClassRegistered(const std::string& name) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    return reg.factories.count(name) > 0;
}

json KeyedArchive::toJson(const ArchiveValue& value) {
    return std::visit(
        Overloaded{[](std::monostate) { return json(nullptr); },
                   [](bool v) { return json(v); },
                   [](std::int64_t v) { return json(v); },
                   [](double v) { return json(v); },
                   [](const std::string& v) { return json(v); },
                   [](const Date& v) { return dateToJson(v); },
                   [](const ArchiveData& v) { return json{{"$data", Base64::encode(v.bytes)}}; },
                   [](const ArchiveArray& v) {
                       json array = json::array();
                       for (const auto& element : v) array.push_back(toJson(element));
                       return array;
                   },
                   [](const ArchiveDictionary& v) {
                       json dictionary = json::object();
                       for (const auto& [key, element] : v) dictionary[key] = toJson(element);
                       // Wrapping under "$dict" keeps an entry whose key is "$date" or "$class"
                       // from being taken for a tag.
                       return json{{"$dict", std::move(dictionary)}};
                   },
                   [](const ObjectRef& v) {
                       if (!v) return json(nullptr);
                       KeyedArchiver coder;
                       // The object may encode further values, which come back to toJson. An
                       // object reached twice is written twice and reads back as two, and the
                       // values must form no cycle, or this never ends.
                       v->encodeWithCoder(coder);
                       return json{{"$class", v->archiveClassName()},
                                   {"$version", v->archiveVersion()},
                                   {"fields", coder.fields()}};
                   }},
        value.storage());
}

ArchiveValue KeyedArchive::fromJson(const json& value) { return fromJson(value, nullptr); }

ArchiveValue KeyedArchive::fromJson(const json& value, std::string* problem) {
    switch (value.type()) {
    case json::value_t::boolean: return ArchiveValue(value.get<bool>());
    case json::value_t::number_integer: return ArchiveValue(value.get<std::int64_t>());
    case json::value_t::number_unsigned: return ArchiveValue(static_cast<std::int64_t>(value.get<std::uint64_t>()));
    case json::value_t::number_float: return ArchiveValue(value.get<double>());
    case json::value_t::string: return ArchiveValue(value.get<std::string>());
    case json::value_t::array: {
        ArchiveArray array;
        array.reserve(value.size());
        for (const auto& element : value) array.push_back(fromJson(element, problem));
        return ArchiveValue(std::move(array));
    }
    case json::value_t::object: return taggedFromJson(value, problem);
    // Null becomes the empty value and is no problem, even in a strict read.
    default: return {};
    }
}

std::string KeyedArchive::archivedData(const ArchiveValue& root) {
    json document{{"archive", kFormatName}, {"version", kFormatVersion}, {"root", toJson(root)}};
    // Texts from outside may hold bytes that are no UTF-8: they are stored as U+FFFD, never refused.
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The depth limit of JsonInput::parse also bounds the recursion of fromJson. error is written on
// failure only, and an archive whose root is null succeeds with an empty value, which differs from
// nullopt.
std::optional<ArchiveValue> KeyedArchive::unarchive(std::string_view data, std::string* error) {
    auto fail = [error](const std::string& message) -> std::optional<ArchiveValue> {
        if (error) *error = message;
        return std::nullopt;
    };
    json document = JsonInput::parse(data);
    if (document.is_discarded() || !document.is_object()) return fail("not a JSON document (or nested too deep)");
    if (JsonInput::text(document, "archive") != kFormatName) return fail("not a keyed archive");
    auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || JsonInput::integerOf(*version) < 1)
        return fail("archive without a version");
    // Checked before the root is looked at, since a newer format may store values in ways unknown
    // here.
    if (JsonInput::integerOf(*version) > kFormatVersion) return fail("archive of a newer format");
    auto root = document.find("root");
    if (root == document.end()) return fail("archive without a root");
    std::string problem;
    auto value = fromJson(*root, &problem);
    // One bad value anywhere refuses the whole archive, so no caller of this method gets a partly
    // read tree.
    if (!problem.empty()) return fail("archive holding " + problem);
    return value;
}

bool KeyedArchive::archiveRootToFile(const ArchiveValue& root, const std::filesystem::path& path) {
    return AtomicFile::write(path, archivedData(root));
}

std::optional<ArchiveValue> KeyedArchive::unarchiveFile(const std::filesystem::path& path, FileOutcome* outcome) {
    auto tell = [outcome](FileOutcome what) {
        if (outcome) *outcome = what;
    };
    std::error_code readError;
    auto bytes = AtomicFile::read(path, &readError);
    if (!bytes) {
        // Only a file that is not there counts as Missing; one that fails to read for another
        // cause may still hold data.
        tell(readError == std::errc::no_such_file_or_directory ? FileOutcome::Missing : FileOutcome::Unreadable);
        return std::nullopt;
    }
    auto value = unarchive(*bytes);
    // Damaged covers every refusal by unarchive, including a newer format and an unregistered
    // class.
    tell(value ? FileOutcome::Read : FileOutcome::Damaged);
    return value;
}

} // namespace fnd
