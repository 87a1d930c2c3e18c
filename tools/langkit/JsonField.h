#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// One value of a language description together with its place in the file ("models.means[3]"),
// so that every refusal names where it happened. Reading a value of the wrong kind or outside
// its range throws std::runtime_error with that place.
class JsonField {
 public:
  JsonField(const nlohmann::json& value, std::string place);
  // The whole content of a file: its members' places begin with "FILE: ".
  static JsonField file(const nlohmann::json& value, const std::string& fileName);

  const nlohmann::json& value() const { return *value_; }
  const std::string& place() const { return place_; }

  // A member that must be present; members of an object other than `allowed` are refused.
  JsonField operator[](const std::string& key) const;
  std::optional<JsonField> find(const std::string& key) const;
  void allowOnly(std::initializer_list<const char*> allowed) const;

  // The elements of an array (refused when not an array, or not of `size` elements when given).
  std::vector<JsonField> elements(std::optional<size_t> size = std::nullopt) const;
  // The members of an object in the file's key order (sorted by key).
  std::vector<std::pair<std::string, JsonField>> members() const;

  bool isText() const { return value_->is_string(); }
  bool isArray() const { return value_->is_array(); }
  bool isNumber() const { return value_->is_number_integer(); }
  std::string text() const;
  bool flag() const;
  int64_t integer(int64_t min, int64_t max) const;
  int16_t int16() const;
  // An array of 16-bit values of `size` elements when given; null stands for `nullValue`.
  std::vector<int16_t> int16s(std::optional<size_t> size = std::nullopt,
                              std::optional<int16_t> nullValue = std::nullopt) const;

  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string childPlace(const std::string& key) const;

  const nlohmann::json* value_;
  std::string place_;
  bool file_ = false;
};
