#pragma once
// An immutable map from keys to objects that keeps the order in which its
// keys were first added, so listing and writing it out are deterministic.
//
// Keys compare with isEqual/hash; string keys (the usual case) compare by
// their UTF-8 text and can be looked up with a std::string_view without
// making a string object. Small dictionaries are scanned; past
// IndexThreshold entries a hash index is kept beside the entries.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSArray;

class NSDictionary : public NSObject {
  VX_OBJECT(NSDictionary, NSObject)
 public:
  struct Entry {
    id key;
    id value;
    /// The key's UTF-8 text when the key is a string; filled by the dictionary.
    const std::string* keyText = nullptr;
  };
  using const_iterator = std::vector<Entry>::const_iterator;
  static constexpr size_t IndexThreshold = 16;

  NSDictionary() = default;
  /// The entries in order. A key given twice keeps its first position and
  /// its last value. None as a key or value throws NSInvalidArgumentException.
  explicit NSDictionary(std::vector<Entry> entries);
  /// Entries whose keys are all plain NSString objects, with keyText already
  /// pointing at each key's text, and whose values are all set: what a reader
  /// that makes its own keys has. A key given twice is handled as above.
  struct StringKeys {};
  NSDictionary(StringKeys, std::vector<Entry> entries);
  /// Objects and keys paired by position; lists of different lengths throw
  /// NSInvalidArgumentException.
  static Ref<NSDictionary> dictionaryWithObjectsForKeys(const std::vector<id>& objects, const std::vector<id>& keys);

  size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  /// The value for a key, or none.
  id objectForKey(const id& key) const;
  /// The value for a string key, or none. Makes no string object.
  id objectForKey(std::string_view key) const;

  /// Keys and values in insertion order.
  Ref<NSArray> allKeys() const;
  Ref<NSArray> allValues() const;
  const std::vector<Entry>& entries() const { return entries_; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  /// Same keys with equal values, in any order.
  bool isEqualToDictionary(const NSDictionary& other) const;
  bool isEqual(const NSObject* other) const override;
  /// The count, as the platform hashes collections.
  size_t hash() const override { return entries_.size(); }
  /// "{\n    key = value;\n}", nested collections indented one level more;
  /// string keys in byte order of their text.
  std::string description() const override;
  void appendDescription(std::string& out, unsigned level) const;

  /// The selectors sent to dictionaries by name; the count crosses as NSUInteger.
  static void declareRuntimeFace(objc::ClassDeclaration<NSDictionary>& d);

 protected:
  static constexpr size_t NotFound = static_cast<size_t>(-1);
  size_t indexOfKey(const id& key) const;
  size_t indexOfKey(std::string_view key) const;
  /// Sets the value of a key: replaces the value in place or appends a new
  /// entry. None as key or value throws NSInvalidArgumentException naming
  /// `method`.
  void assign(id key, id value, const char* method);
  void assign(std::string_view key, id value, const char* method);
  void removeEntryAt(size_t index);
  void removeAllEntries();

 private:
  struct Bucket {
    uint32_t entry;  // index into entries_ plus one; 0 marks an empty bucket
    uint32_t hash;
  };
  void requireEntry(const id& key, const id& value, const char* method) const;
  /// Keeps the first position and the last value of a repeated key, and
  /// builds the index when there are enough entries.
  void indexEntries();
  /// Fills in keyText; a key of a string subclass (which might change later)
  /// is replaced by a plain string of the same text.
  static void adoptKey(Entry& entry);
  static uint32_t hashOf(const Entry& entry);
  /// One bit that equal keys share: a cheap first test for a repeated key.
  static uint64_t sketchOf(const Entry& entry);
  template <class Match> size_t probe(uint32_t hash, Match match) const;
  /// Index among the first `limit` entries of an adopted entry's key.
  size_t find(const Entry& entry, uint32_t hash, size_t limit) const;
  void append(Entry entry, uint32_t hash);
  void insertBucket(size_t entryIndex, uint32_t hash);
  void rebuildIndex();

  std::vector<Entry> entries_;
  std::vector<Bucket> buckets_;  // empty unless the index is in use
};
