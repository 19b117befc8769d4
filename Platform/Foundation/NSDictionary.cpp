/*
 * Keeps the entries in a vector in insertion order. Once there are more than IndexThreshold of
 * them, an open-addressing hash index of buckets is added over that vector. String keys are
 * matched by text through each entry's keyText pointer and other keys by isEqual, and the two
 * kinds never match each other. Construction drops repeated keys, keeping the first position and
 * the last value. Removals rebuild or drop the index, because erasing shifts every later entry's
 * position.
 */
#include "Platform/Foundation/NSDictionary.h"

#include <algorithm>
#include <bit>
#include <typeinfo>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/TextHash.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

// Spreads a key hash over the high bits so that aligned pointers and small
// integers do not crowd one end of the table.
uint32_t mixHash(size_t hash) {
  // Multiplies by a fixed 64-bit constant and keeps bits 32 to 63 of the product, so that low
  // input bits, which are alike for aligned pointers, still change the result.
  return static_cast<uint32_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32);
}

uint32_t hashText(std::string_view text) { return mixHash(textHash(text)); }

// Buckets for `count` entries at a load of at most one half.
size_t bucketCountFor(size_t count) { return std::bit_ceil(std::max<size_t>(16, 2 * count)); }

const NSString* asString(const NSObject* object) {
  // The exact-type test skips dynamic_cast for a plain NSString. Callers pass only non-null
  // objects.
  if (typeid(*object) == typeid(NSString)) return static_cast<const NSString*>(object);
  return dynamic_cast<const NSString*>(object);
}

}  // namespace

NSDictionary::NSDictionary(std::vector<Entry> entries) : entries_(std::move(entries)) {
  for (Entry& entry : entries_) {
    // Nil keys or values throw before any index is built; adoptKey then sets keyText for string
    // keys.
    requireEntry(entry.key, entry.value, "dictionaryWithObjects:forKeys:");
    adoptKey(entry);
  }
  indexEntries();
}

// Skips the nil checks and adoptKey, so each entry's keyText is used exactly as the caller filled
// it.
NSDictionary::NSDictionary(StringKeys, std::vector<Entry> entries) : entries_(std::move(entries)) { indexEntries(); }

void NSDictionary::indexEntries() {
  size_t total = entries_.size();
  // Gets bit_ceil(max(16, 2n)) buckets, for example 64 for 20 entries. A power of two lets hash &
  // mask pick a bucket, and at least half the buckets stay empty so every probe meets an empty one
  // and stops.
  if (total > IndexThreshold) buckets_.assign(bucketCountFor(total), Bucket{0, 0});
  // Without the index a key is looked for among the earlier ones only when
  // its sketch has been seen before, which a repeated key's always has.
  uint64_t sketches = 0;
  size_t kept = 0;
  for (size_t i = 0; i < total; ++i) {
    Entry& entry = entries_[i];
    uint32_t hash = 0;
    size_t found = NotFound;
    if (!buckets_.empty()) {
      hash = hashOf(entry);
      // Only kept entries are in the buckets or below `kept`, so the search sees only earlier
      // distinct keys.
      found = find(entry, hash, kept);
    } else {
      uint64_t sketch = sketchOf(entry);
      // For example, "ab" gives 2*5 + 97*3 + 98 = 399, which is bit 399 & 63 = 15. Every
      // non-string key uses bit 0, so each one after the first is searched for.
      if (sketches & sketch) found = find(entry, 0, kept);
      sketches |= sketch;
    }
    if (found != NotFound) {
      // A repeated key keeps the first entry's position and key object but takes the later value.
      entries_[found].value = std::move(entry.value);
      continue;
    }
    // Survivors shift down over the dropped duplicates, and the tail is erased after the loop.
    if (kept != i) entries_[kept] = std::move(entry);
    if (!buckets_.empty()) insertBucket(kept, hash);
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(const std::vector<id>& objects,
                                                             const std::vector<id>& keys) {
  if (objects.size() != keys.size())
    throw NSException(NSException::InvalidArgument,
                      "-[NSDictionary dictionaryWithObjects:forKeys:]: count of objects (" +
                          std::to_string(objects.size()) + ") differs from count of keys (" +
                          std::to_string(keys.size()) + ")");
  std::vector<Entry> entries;
  entries.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], objects[i]});
  return std::make_shared<NSDictionary>(std::move(entries));
}

void NSDictionary::requireEntry(const id& key, const id& value, const char* method) const {
  if (!key) throw NSException(NSException::InvalidArgument, "-[" + className() + " " + method + "]: key cannot be nil");
  if (!value)
    throw NSException(NSException::InvalidArgument,
                      "-[" + className() + " " + method + "]: object cannot be nil (key: " + key->description() + ")");
}

void NSDictionary::adoptKey(Entry& entry) {
  const NSString* text = asString(entry.key.get());
  if (!text) {
    entry.keyText = nullptr;
    return;
  }
  if (typeid(*text) != typeid(NSString)) {
    auto copy = std::make_shared<NSString>(text->UTF8String());
    entry.keyText = &copy->UTF8String();
    entry.key = std::move(copy);
  } else {
    entry.keyText = &text->UTF8String();
  }
}

uint32_t NSDictionary::hashOf(const Entry& entry) {
  // String entries hash their text exactly as hashText does for lookups by string_view, so both
  // find the same bucket.
  return entry.keyText ? hashText(*entry.keyText) : mixHash(entry.key->hash());
}

uint64_t NSDictionary::sketchOf(const Entry& entry) {
  if (!entry.keyText) return 1;
  std::string_view text = *entry.keyText;
  size_t mix = text.empty() ? 0
                            : text.size() * 5 + static_cast<unsigned char>(text.front()) * 3 +
                                  static_cast<unsigned char>(text.back());
  return uint64_t{1} << (mix & 63);
}

template <class Match> size_t NSDictionary::probe(uint32_t hash, Match match) const {
  size_t mask = buckets_.size() - 1;
  // Linear probing from hash & mask; the loop ends at the first empty bucket, which exists because
  // the load stays at most one half.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Bucket& bucket = buckets_[i];
    if (bucket.entry == 0) return NotFound;
    // Buckets hold index + 1 so that 0 can mark an empty bucket. The stored hash is compared
    // first, which skips most key comparisons.
    if (bucket.hash == hash && match(entries_[bucket.entry - 1])) return bucket.entry - 1;
  }
}

size_t NSDictionary::find(const Entry& entry, uint32_t hash, size_t limit) const {
  if (entry.keyText) {
    std::string_view text = *entry.keyText;
    auto match = [text](const Entry& e) { return e.keyText && *e.keyText == text; };
    if (!buckets_.empty()) return probe(hash, match);
    for (size_t i = 0; i < limit; ++i)
      if (match(entries_[i])) return i;
    return NotFound;
  }
  const NSObject* key = entry.key.get();
  // Pointer identity is tried before isEqual. Entries with keyText never match here, so a string
  // key and a non-string key are never equal.
  auto match = [key](const Entry& e) { return !e.keyText && (e.key.get() == key || e.key->isEqual(key)); };
  if (!buckets_.empty()) return probe(hash, match);
  for (size_t i = 0; i < limit; ++i)
    if (match(entries_[i])) return i;
  return NotFound;
}

size_t NSDictionary::indexOfKey(std::string_view key) const {
  if (!buckets_.empty()) return probe(hashText(key), [key](const Entry& e) { return e.keyText && *e.keyText == key; });
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].keyText && *entries_[i].keyText == key) return i;
  return NotFound;
}

size_t NSDictionary::indexOfKey(const id& key) const {
  if (!key) return NotFound;
  // Any NSString, a subclass included, is looked up by its text, the way adoptKey stored string
  // keys.
  if (const NSString* text = asString(key.get())) return indexOfKey(std::string_view(text->UTF8String()));
  // A key-only entry with keyText null sends find down the isEqual path.
  Entry probeEntry{key, nullptr};
  return find(probeEntry, buckets_.empty() ? 0 : hashOf(probeEntry), entries_.size());
}

id NSDictionary::objectForKey(const id& key) const {
  size_t index = indexOfKey(key);
  return index == NotFound ? nullptr : entries_[index].value;
}

id NSDictionary::objectForKey(std::string_view key) const {
  size_t index = indexOfKey(key);
  return index == NotFound ? nullptr : entries_[index].value;
}

void NSDictionary::assign(id key, id value, const char* method) {
  // Throws for a nil key or value before anything changes.
  requireEntry(key, value, method);
  Entry entry{std::move(key), std::move(value)};
  adoptKey(entry);
  uint32_t hash = buckets_.empty() ? 0 : hashOf(entry);
  size_t found = find(entry, hash, entries_.size());
  if (found != NotFound) entries_[found].value = std::move(entry.value);
  else append(std::move(entry), hash);
}

void NSDictionary::assign(std::string_view key, id value, const char* method) {
  size_t found = indexOfKey(key);
  if (found != NotFound) {
    // Only the value is checked here; the stored key object stays.
    requireEntry(entries_[found].key, value, method);
    entries_[found].value = std::move(value);
    return;
  }
  // A new NSString is made only when the key is absent. keyText points into it, and the entry
  // keeps it alive through `key`.
  auto text = std::make_shared<NSString>(std::string(key));
  requireEntry(text, value, method);
  Entry entry{text, std::move(value), &text->UTF8String()};
  append(std::move(entry), buckets_.empty() ? 0 : hashText(key));
}

void NSDictionary::append(Entry entry, uint32_t hash) {
  entries_.push_back(std::move(entry));
  if (buckets_.empty()) {
    if (entries_.size() > IndexThreshold) rebuildIndex();
  } else if (2 * entries_.size() > buckets_.size()) {
    // For example, with 64 buckets the 33rd entry gives 66 > 64, which rebuilds to 128 buckets;
    // otherwise only the new entry's bucket is filled.
    rebuildIndex();
  } else {
    insertBucket(entries_.size() - 1, hash);
  }
}

void NSDictionary::insertBucket(size_t entryIndex, uint32_t hash) {
  size_t mask = buckets_.size() - 1;
  size_t i = hash & mask;
  while (buckets_[i].entry != 0) i = (i + 1) & mask;
  buckets_[i] = Bucket{static_cast<uint32_t>(entryIndex + 1), hash};
}

void NSDictionary::rebuildIndex() {
  buckets_.assign(bucketCountFor(entries_.size()), Bucket{0, 0});
  for (size_t i = 0; i < entries_.size(); ++i) insertBucket(i, hashOf(entries_[i]));
}

void NSDictionary::removeEntryAt(size_t index) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  // Erasing shifts every later entry down one, so the bucket indexes are stale. The index is
  // dropped when few enough entries remain and rebuilt otherwise.
  if (buckets_.empty()) return;
  if (entries_.size() <= IndexThreshold) buckets_ = {};
  else rebuildIndex();
}

void NSDictionary::removeAllEntries() {
  entries_.clear();
  buckets_ = {};
}

Ref<NSArray> NSDictionary::allKeys() const {
  std::vector<id> keys;
  keys.reserve(entries_.size());
  for (const Entry& entry : entries_) keys.push_back(entry.key);
  return std::make_shared<NSArray>(std::move(keys));
}

Ref<NSArray> NSDictionary::allValues() const {
  std::vector<id> values;
  values.reserve(entries_.size());
  for (const Entry& entry : entries_) values.push_back(entry.value);
  return std::make_shared<NSArray>(std::move(values));
}

bool NSDictionary::isEqualToDictionary(const NSDictionary& other) const {
  if (&other == this) return true;
  if (other.entries_.size() != entries_.size()) return false;
  for (const Entry& entry : entries_) {
    // The sizes match and keys are unique in each dictionary. Finding every key of this one in
    // `other`, with an equal value, therefore means both hold the same pairs.
    size_t index = other.find(entry, other.buckets_.empty() ? 0 : hashOf(entry), other.entries_.size());
    if (index == NotFound) return false;
    const id& value = other.entries_[index].value;
    if (value != entry.value && !value->isEqual(entry.value.get())) return false;
  }
  return true;
}

bool NSDictionary::isEqual(const NSObject* other) const {
  auto dictionary = dynamic_cast<const NSDictionary*>(other);
  return dictionary && isEqualToDictionary(*dictionary);
}

std::string NSDictionary::description() const {
  std::string out;
  appendDescription(out, 0);
  return out;
}

void NSDictionary::appendDescription(std::string& out, unsigned level) const {
  // String keys are listed in order, as the platform lists them.
  std::vector<const Entry*> order;
  order.reserve(entries_.size());
  for (const Entry& entry : entries_) order.push_back(&entry);
  // Mixed keys keep insertion order; all-string keys sort by the byte order of their UTF-8 text.
  if (std::all_of(order.begin(), order.end(), [](const Entry* e) { return e->keyText; }))
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return *a->keyText < *b->keyText; });
  out += "{\n";
  for (const Entry* entry : order) {
    // For example, level 0 indents entries four spaces and the closing brace none; nested
    // containers get level + 1.
    out.append(4 * (level + 1), ' ');
    NSArray::appendElementDescription(out, entry->key.get(), level + 1);
    out += " = ";
    NSArray::appendElementDescription(out, entry->value.get(), level + 1);
    out += ";\n";
  }
  out.append(4 * level, ' ');
  out += '}';
}

void NSDictionary::declareRuntimeFace(objc::ClassDeclaration<NSDictionary>& d) {
  d.method("init", &NSDictionary::selfRef);  // the empty dictionary, mutable for a mutable one
  d.method(
      "count", +[](NSDictionary* self) -> NSUInteger { return self->count(); });
  // The cast picks the id overload out of the two objectForKey methods.
  d.method("objectForKey:", static_cast<id (NSDictionary::*)(const id&) const>(&NSDictionary::objectForKey));
  d.method("allKeys", &NSDictionary::allKeys);
  d.method("allValues", &NSDictionary::allValues);
}
