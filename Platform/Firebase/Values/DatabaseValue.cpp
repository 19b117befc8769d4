/*
 * Implements the database's value tree. An object keeps its children in compareKeys order in a
 * vector held by shared_ptr, and ownChildren copies that vector only when a value that shares it
 * is about to change. Values come from JSON through rapidjson after a depth pre-scan and go back
 * out through toJSON. setValueAt edits along a path and removes children left empty, so the trees
 * it builds stay normal.
 */
#include "Platform/Firebase/Values/DatabaseValue.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "Platform/Firebase/Values/DatabaseSortKey.h"

namespace {

bool keyLess(const DatabaseValue::Child& a, const DatabaseValue::Child& b) {
  return DatabaseSortKey::compareKeys(a.first, b.first) < 0;
}

bool isWholeNumber(double number) {
  // A whole number up to 2^53 in magnitude is written as an integer, so 3.0 becomes 3 while 3.5
  // stays a double. Larger numbers are written with Double.
  return std::nearbyint(number) == number && std::fabs(number) <= 9007199254740992.0;
}

void write(rapidjson::Writer<rapidjson::StringBuffer>& writer, const DatabaseValue& value) {
  switch (value.kind()) {
    case DatabaseValue::Kind::Null: writer.Null(); break;
    case DatabaseValue::Kind::Bool: writer.Bool(value.boolValue()); break;
    case DatabaseValue::Kind::Number:
      if (isWholeNumber(value.numberValue())) writer.Int64(static_cast<int64_t>(value.numberValue()));
      else writer.Double(value.numberValue());
      break;
    case DatabaseValue::Kind::String:
      writer.String(value.stringValue().data(), static_cast<rapidjson::SizeType>(value.stringValue().size()));
      break;
    case DatabaseValue::Kind::Object:
      writer.StartObject();
      for (const auto& [key, child] : value.children()) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        write(writer, child);
      }
      writer.EndObject();
      break;
  }
}

// Every JSON number is read as a double. JSON null, and anything not matched below, becomes the
// default null value.
DatabaseValue read(const rapidjson::Value& json) {
  if (json.IsBool()) return DatabaseValue::boolean(json.GetBool());
  if (json.IsNumber()) return DatabaseValue::number(json.GetDouble());
  if (json.IsString()) return DatabaseValue::string(std::string(json.GetString(), json.GetStringLength()));
  if (json.IsObject()) {
    std::vector<DatabaseValue::Child> children;
    children.reserve(json.MemberCount());
    for (const auto& member : json.GetObject())
      children.emplace_back(std::string(member.name.GetString(), member.name.GetStringLength()), read(member.value));
    return DatabaseValue::object(std::move(children));
  }
  if (json.IsArray()) {
    // A list is stored as an object keyed by the positions.
    std::vector<DatabaseValue::Child> children;
    children.reserve(json.Size());
    // An array is stored as an object keyed by position, so ["x","y"] becomes {"0":"x","1":"y"}.
    for (rapidjson::SizeType i = 0; i < json.Size(); ++i) children.emplace_back(std::to_string(i), read(json[i]));
    return DatabaseValue::object(std::move(children));
  }
  return DatabaseValue();
}

}  // namespace

DatabaseValue DatabaseValue::boolean(bool value) {
  DatabaseValue v;
  v.kind_ = Kind::Bool;
  v.bool_ = value;
  return v;
}

DatabaseValue DatabaseValue::number(double value) {
  DatabaseValue v;
  v.kind_ = Kind::Number;
  // -0 == 0 is true, so a negative zero is stored as 0.
  v.number_ = value == 0 ? 0 : value;
  return v;
}

DatabaseValue DatabaseValue::string(std::string value) {
  DatabaseValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(value);
  return v;
}

DatabaseValue DatabaseValue::object(std::vector<Child> children) {
  DatabaseValue v;
  v.kind_ = Kind::Object;
  // Children read from the store come in key order, once each: they are
  // taken as they are.
  const bool ordered = std::adjacent_find(children.begin(), children.end(), [](const Child& a, const Child& b) {
                         return !keyLess(a, b);
                       }) == children.end();
  // adjacent_find with !keyLess finds the first pair that is not strictly increasing, so a
  // repeated key also counts as unordered: [a,b] is kept as it is, while [b,a] or [a,a] goes on to
  // the sort.
  if (ordered) {
    v.children_ = std::make_shared<std::vector<Child>>(std::move(children));
    return v;
  }
  // A stable sort keeps repeated keys in their given order; the last one wins.
  std::stable_sort(children.begin(), children.end(), keyLess);
  // After the sort, duplicates sit next to each other. Each later one overwrites the kept one, so
  // [a:1, a:2] keeps a:2.
  auto kept = std::make_shared<std::vector<Child>>();
  kept->reserve(children.size());
  for (auto& child : children) {
    if (!kept->empty() && kept->back().first == child.first) kept->back().second = std::move(child.second);
    else kept->push_back(std::move(child));
  }
  v.children_ = std::move(kept);
  return v;
}

const std::vector<DatabaseValue::Child>& DatabaseValue::noChildren() {
  // A single static empty vector, returned by reference, that lives as long as the program.
  static const std::vector<Child> none;
  return none;
}

std::vector<DatabaseValue::Child>& DatabaseValue::ownChildren() {
  // Copy-on-write: a vector that another value also holds is copied before it is changed, so an
  // edit never shows through those other values.
  if (!children_) children_ = std::make_shared<std::vector<Child>>();
  else if (children_.use_count() > 1) children_ = std::make_shared<std::vector<Child>>(*children_);
  return *children_;
}

const DatabaseValue* DatabaseValue::child(std::string_view key) const {
  // The binary search depends on the children being in compareKeys order, and the entry it finds
  // must also match the key exactly.
  if (kind_ != Kind::Object) return nullptr;
  const auto& children = this->children();
  auto it = std::lower_bound(children.begin(), children.end(), key, [](const Child& c, std::string_view k) {
    return DatabaseSortKey::compareKeys(c.first, k) < 0;
  });
  return it != children.end() && it->first == key ? &it->second : nullptr;
}

// A missing key at any level gives the null value rather than an error.
DatabaseValue DatabaseValue::valueAt(const std::vector<std::string>& path) const {
  const DatabaseValue* node = this;
  for (const auto& key : path) {
    node = node->child(key);
    if (!node) return DatabaseValue();
  }
  return *node;
}

void DatabaseValue::setValueAt(const std::vector<std::string>& path, size_t from, DatabaseValue value) {
  // At the end of the path the value replaces this node. It is normalized first so that no empty
  // object is stored.
  if (from == path.size()) {
    *this = value.normalized();
    return;
  }
  // A non-object on the path is replaced by an empty object before the walk goes on down. Writing
  // an empty value there leaves the node untouched.
  if (kind_ != Kind::Object) {
    if (value.isEmpty()) return;
    *this = DatabaseValue();
    kind_ = Kind::Object;
  }
  const std::string& key = path[from];
  // The search runs on the vector while it may still be shared, so removing a missing key returns
  // without copying. The position is kept as an index because ownChildren may replace the vector
  // with a copy.
  const auto& shared = children();
  auto found = std::lower_bound(shared.begin(), shared.end(), key, [](const Child& c, const std::string& k) {
    return DatabaseSortKey::compareKeys(c.first, k) < 0;
  });
  const bool present = found != shared.end() && found->first == key;
  if (!present && value.isEmpty()) return;
  const auto at = found - shared.begin();
  std::vector<Child>& children = ownChildren();
  auto it = children.begin() + at;
  if (!present) it = children.insert(it, Child(key, DatabaseValue()));
  it->second.setValueAt(path, from + 1, std::move(value));
  // A child left empty by the write is removed, and an object left with no children becomes the
  // default value. Removing the only grandchild can therefore empty the whole chain up to this
  // node.
  if (it->second.isEmpty()) children.erase(it);
  if (children.empty()) *this = DatabaseValue();
}

DatabaseValue DatabaseValue::normalized() const {
  if (kind_ != Kind::Object) return *this;
  // Most trees are normal already (the store's always are): they are
  // shared as they are.
  if (isNormal()) return *this;
  // Children are rebuilt from the bottom up, dropping any that normalize to empty. An object left
  // with none becomes the default value; a tree that is already normal was returned above, still
  // sharing its children.
  std::vector<Child> kept;
  for (const auto& [key, child] : children()) {
    DatabaseValue normal = child.normalized();
    if (!normal.isEmpty()) kept.emplace_back(key, std::move(normal));
  }
  if (kept.empty()) return DatabaseValue();
  DatabaseValue v;
  v.kind_ = Kind::Object;
  v.children_ = std::make_shared<std::vector<Child>>(std::move(kept));
  return v;
}

bool DatabaseValue::isNormal() const {
  // An object is normal only if it has at least one child and every child is non-empty and normal;
  // values of other kinds always are.
  if (kind_ != Kind::Object) return true;
  if (children().empty()) return false;
  return std::all_of(children().begin(), children().end(),
                     [](const Child& child) { return !child.second.isEmpty() && child.second.isNormal(); });
}

// Each object level adds one, so {a:{b:1}} has depth 2.
size_t DatabaseValue::depth() const {
  size_t deepest = 0;
  for (const auto& child : children()) deepest = std::max(deepest, child.second.depth() + 1);
  return deepest;
}

bool DatabaseValue::operator==(const DatabaseValue& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == other.bool_;
    case Kind::Number: return number_ == other.number_;
    case Kind::String: return text_ == other.text_;
    // Objects that share one vector are equal at once; otherwise their children are compared in
    // order, keys and values.
    case Kind::Object: return children_ == other.children_ || children() == other.children();
  }
  return false;
}

namespace {

size_t quotedSize(const std::string& text) {
  size_t size = text.size() + 2;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') size += 1;
    else if (c < 0x20) size += 5;
  }
  return size;
}

}  // namespace

size_t DatabaseValue::jsonSize() const {
  switch (kind_) {
    case Kind::Null: return 4;
    case Kind::Bool: return bool_ ? 4 : 5;
    // Every number is counted as 24 bytes, however it would print.
    case Kind::Number: return 24;
    case Kind::String: return quotedSize(text_);
    case Kind::Object: {
      const auto& children = this->children();
      // Counts the braces and a comma between each pair of children, then each child's quoted key,
      // a colon and its value: {"a":1} counts 2 + 3 + 1 + 24 = 30.
      size_t size = 2 + (children.empty() ? 0 : children.size() - 1);
      for (const auto& [key, child] : children) size += quotedSize(key) + 1 + child.jsonSize();
      return size;
    }
  }
  return 0;
}

std::string DatabaseValue::toJSON() const {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  write(writer, *this);
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<DatabaseValue> DatabaseValue::fromJSON(std::string_view text, std::string* error) {
  // Deeply nested text is refused before it is parsed, so that reading it
  // never runs out of stack; the database allows 32 levels.
  size_t level = 0;
  bool inString = false;
  // Brackets inside strings are not counted, and the character after a backslash is skipped.
  // {"a":[1]} reaches level 2 at the '['.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++level > MaxJSONDepth) {
        if (error) *error = "nested more than " + std::to_string(MaxJSONDepth) + " levels";
        return std::nullopt;
      }
    } else if (c == '}' || c == ']') {
      // A closing bracket never takes the level below zero; rapidjson then reports text that does
      // not balance.
      if (level > 0) --level;
    }
  }
  rapidjson::Document document;
  // Full precision parses each double exactly, and encoding validation refuses text that is not
  // valid UTF-8.
  document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
  if (document.HasParseError()) {
    if (error)
      *error = std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at offset " +
               std::to_string(document.GetErrorOffset());
    return std::nullopt;
  }
  // read turns arrays into objects keyed by position, and object() sorts the keys so that the last
  // value of a repeated key wins.
  return read(document);
}
