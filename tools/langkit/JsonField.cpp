/*
 * Pairs a JSON value with the text of its place and checks kind and range only when a value is
 * taken out. Navigating to a member or element gives a new wrapper whose place extends the
 * parent's, and a failed check ends in fail(), which throws. The wrappers hold a pointer to the
 * JSON and copy none of it, so the parsed document must outlive them.
 */
#include "JsonField.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

JsonField::JsonField(const nlohmann::json& value, std::string place)
    : value_(&value), place_(std::move(place)) {}

JsonField JsonField::file(const nlohmann::json& value, const std::string& fileName) {
  JsonField f(value, fileName);
  // An empty file name leaves the flag unset, so the root's members have their bare key as place
  // and another caller can put a file name in front.
  f.file_ = !fileName.empty();
  return f;
}

std::string JsonField::childPlace(const std::string& key) const {
  // The file flag is not passed on to children: under "a.json" the member "models" becomes
  // "a.json: models", and its member "means" then becomes "a.json: models.means".
  if (place_.empty()) return key;
  return place_ + (file_ ? ": " : ".") + key;
}

void JsonField::fail(const std::string& what) const {
  throw std::runtime_error((place_.empty() ? std::string("description") : place_) + ": " + what);
}

JsonField JsonField::operator[](const std::string& key) const {
  auto field = find(key);
  if (!field) fail("missing \"" + key + "\"");
  return *field;
}

std::optional<JsonField> JsonField::find(const std::string& key) const {
  if (!value_->is_object()) fail("expected an object");
  auto it = value_->find(key);
  if (it == value_->end()) return std::nullopt;
  return JsonField(*it, childPlace(key));
}

void JsonField::allowOnly(std::initializer_list<const char*> allowed) const {
  if (!value_->is_object()) fail("expected an object");
  for (const auto& item : value_->items()) {
    const std::string& key = item.key();
    if (std::none_of(allowed.begin(), allowed.end(), [&key](const char* a) { return key == a; })) {
      fail("unknown member \"" + key + "\"");
    }
  }
}

std::vector<JsonField> JsonField::elements(std::optional<size_t> size) const {
  if (!value_->is_array()) fail("expected an array");
  if (size && value_->size() != *size) {
    fail("expected " + std::to_string(*size) + " elements, found " + std::to_string(value_->size()));
  }
  std::vector<JsonField> out;
  for (size_t i = 0; i < value_->size(); ++i) {
    out.emplace_back((*value_)[i], place_ + "[" + std::to_string(i) + "]");
  }
  return out;
}

std::vector<std::pair<std::string, JsonField>> JsonField::members() const {
  if (!value_->is_object()) fail("expected an object");
  std::vector<std::pair<std::string, JsonField>> out;
  for (const auto& [key, value] : value_->items()) {
    out.emplace_back(key, JsonField(value, childPlace(key)));
  }
  return out;
}

std::string JsonField::text() const {
  if (!value_->is_string()) fail("expected a text");
  return value_->get<std::string>();
}

bool JsonField::flag() const {
  if (!value_->is_boolean()) fail("expected true or false");
  return value_->get<bool>();
}

int64_t JsonField::integer(int64_t min, int64_t max) const {
  if (!value_->is_number_integer()) fail("expected a whole number");
  // An unsigned value above the int64_t maximum is clamped to that maximum before the cast. Cast
  // directly, 18446744073709551615 would become -1 and pass a range that includes -1.
  const auto v = value_->is_number_unsigned()
                     ? static_cast<int64_t>(std::min<uint64_t>(value_->get<uint64_t>(),
                                                               std::numeric_limits<int64_t>::max()))
                     : value_->get<int64_t>();
  if (v < min || v > max) {
    fail(std::to_string(v) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  }
  return v;
}

int16_t JsonField::int16() const { return static_cast<int16_t>(integer(-32768, 32767)); }

std::vector<int16_t> JsonField::int16s(std::optional<size_t> size,
                                       std::optional<int16_t> nullValue) const {
  std::vector<int16_t> out;
  for (const auto& e : elements(size)) {
    // Without a `nullValue`, a null goes to int16() and is refused there as not a whole number.
    out.push_back(nullValue && e.value().is_null() ? *nullValue : e.int16());
  }
  return out;
}
