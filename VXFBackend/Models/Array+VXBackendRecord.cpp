#include "VXFBackend/Models/Array+VXBackendRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Models/ResolvedRecordCondition.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

namespace {

// The kinds of values, in their order across kinds.
enum class RecordSortKind { None, Number, Text, Date, Color, Address, Other };

RecordSortKind recordSortKindOf(const id& value) {
  NSObject* object = value.get();
  if (!object) return RecordSortKind::None;
  if (dynamic_cast<NSNumber*>(object)) return RecordSortKind::Number;
  if (dynamic_cast<NSString*>(object)) return RecordSortKind::Text;
  if (dynamic_cast<NSDate*>(object)) return RecordSortKind::Date;
  if (dynamic_cast<UIColor*>(object)) return RecordSortKind::Color;
  if (dynamic_cast<NSURL*>(object) || dynamic_cast<VXBackendImage*>(object)) return RecordSortKind::Address;
  return RecordSortKind::Other;
}

/// The platform's plain text comparison; ASCII texts compare by their bytes,
/// which is the same order.
bool isASCIIRecordText(const NSString& text) { return text.length() == text.UTF8String().size(); }

int compareRecordTexts(const NSString& a, const NSString& b) {
  if (isASCIIRecordText(a) && isASCIIRecordText(b)) {
    int result = a.UTF8String().compare(b.UTF8String());
    return result < 0 ? -1 : result > 0 ? 1 : 0;
  }
  switch (a.compare(b.UTF8String())) {
    case NSOrderedAscending: return -1;
    case NSOrderedDescending: return 1;
    default: return 0;
  }
}

std::string recordAddressText(const id& value) {
  if (auto url = dynamic_cast<const NSURL*>(value.get())) return url->absoluteString();
  auto image = dynamic_cast<const VXBackendImage*>(value.get());
  return image && image->downloadUrl() ? image->downloadUrl()->absoluteString() : std::string();
}

/// The text of the record's "id" variable, or none; the record keeps it.
const NSString* recordIdText(const VXBackendRecord& record) {
  const id* value = record.storedValueWithName("id");
  return value ? dynamic_cast<const NSString*>(value->get()) : nullptr;
}

int compareRecordIds(const NSString* a, const NSString* b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  return compareRecordTexts(*a, *b);
}

}  // namespace

namespace {

/// Where a walk along a path has got to in one record: the record itself,
/// then the related record a reference's snapshot holds, of which only the
/// fields on the path are decoded. A reference without a snapshot, or a
/// snapshot without a record, reaches nothing, and nothing has no values.
class RecordPathWalk {
 public:
  explicit RecordPathWalk(const VXBackendRecord* record) : own_(record) {}

  /// The value of the reached record's variable with that unique id.
  id valueOf(const std::string& uniqueId) const {
    if (!own_) return related_ ? VXBackendRecord::decodedValueInSnapshot(*related_, uniqueId) : nullptr;
    const id* value = own_->storedValueWithUniqueId(uniqueId);
    return value ? *value : nullptr;
  }
  /// Goes into the related record when the value is a reference, which the
  /// walk then keeps.
  bool stepInto(id& value) {
    auto reference = dynamic_cast<const VXBackendRecordReference*>(value.get());
    if (!reference) return false;
    own_ = nullptr;
    related_ = &reference->fullFirebaseDataSnapshot();
    reference_ = std::move(value);
    return true;
  }
  /// One step: every component but the last.
  void step(const std::string& uniqueId) {
    id value = valueOf(uniqueId);
    stepInto(value);
  }
  /// The last component, which may lead into a related record too, where
  /// the same field is looked for.
  id last(const std::string& uniqueId) {
    id value = valueOf(uniqueId);
    return stepInto(value) ? valueOf(uniqueId) : value;
  }

 private:
  const VXBackendRecord* own_;
  const Ref<FIRDataSnapshot>* related_ = nullptr;
  id reference_;
};

}  // namespace

id ArrayVXBackendRecord::valueAtPath(const VXBackendRecord& record, const std::vector<std::string>& components) {
  if (components.empty()) return nullptr;
  RecordPathWalk walk(&record);
  for (size_t i = 0; i + 1 < components.size(); ++i) walk.step(components[i]);
  return walk.last(components.back());
}

namespace {

/// A value at the path, ready for comparing: its kind, and a number for
/// numbers and dates or a text for texts, colours and addresses.
struct RecordSortKey {
  RecordSortKind kind = RecordSortKind::None;
  double number = 0;
  Ref<NSString> text;
  id value;

  explicit RecordSortKey(id object) : kind(recordSortKindOf(object)), value(std::move(object)) {
    switch (kind) {
      case RecordSortKind::Number: number = static_cast<const NSNumber&>(*value).doubleValue(); break;
      case RecordSortKind::Date: number = static_cast<const NSDate&>(*value).timeIntervalSinceReferenceDate(); break;
      case RecordSortKind::Text: text = std::static_pointer_cast<NSString>(value); break;
      case RecordSortKind::Color:
        text = NSString::stringWithUTF8String(UIColorVXFCore::hexaText(static_cast<const UIColor&>(*value)));
        break;
      case RecordSortKind::Address: text = NSString::stringWithUTF8String(recordAddressText(value)); break;
      case RecordSortKind::None:
      case RecordSortKind::Other: break;
    }
  }
};

int compareRecordSortKeys(const RecordSortKey& a, const RecordSortKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case RecordSortKind::Number:
      // Doubles keep the order of the numbers they come from; numbers that
      // meet in one double beyond 2^53 (where integers lose their last
      // digits) are compared exactly, and so is not-a-number.
      if (a.number < b.number) return -1;
      if (b.number < a.number) return 1;
      if (a.number == b.number && std::fabs(a.number) < 0x1p53) return 0;
      return static_cast<const NSNumber&>(*a.value).compare(static_cast<const NSNumber&>(*b.value));
    case RecordSortKind::Date: return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
    case RecordSortKind::Text:
    case RecordSortKind::Color:
    case RecordSortKind::Address: return compareRecordTexts(*a.text, *b.text);
    case RecordSortKind::None:
    case RecordSortKind::Other: return 0;
  }
  return 0;
}

}  // namespace

namespace {

/// One record's place in a sort: its key's kind and number, and the first
/// eight bytes of its id when the id is ASCII text, big-endian and padded
/// with zeros, so that two of them compare as the texts do wherever they
/// differ.
struct RecordSortEntry {
  double number;
  uint64_t idPrefix;
  size_t index;
  RecordSortKind kind;
  bool asciiId;

  static RecordSortEntry of(const RecordSortKey& key, const NSString* recordId, size_t index) {
    RecordSortEntry entry{key.number, 0, index, key.kind, recordId && isASCIIRecordText(*recordId)};
    if (entry.asciiId) {
      const std::string& text = recordId->UTF8String();
      for (size_t i = 0; i < 8; ++i)
        entry.idPrefix = (entry.idPrefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    return entry;
  }
  /// -1, 0 or 1 as compareRecordSortKeys gives for the two keys, or 2 where
  /// only the keys themselves tell (numbers that meet in one double beyond
  /// 2^53, not-a-number, texts).
  static int compareValues(const RecordSortEntry& a, const RecordSortEntry& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
      case RecordSortKind::Number:
        if (a.number < b.number) return -1;
        if (b.number < a.number) return 1;
        return a.number == b.number && std::fabs(a.number) < 0x1p53 ? 0 : 2;
      case RecordSortKind::Date: return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
      case RecordSortKind::None:
      case RecordSortKind::Other: return 0;
      case RecordSortKind::Text:
      case RecordSortKind::Color:
      case RecordSortKind::Address: return 2;
    }
    return 2;
  }
};

}  // namespace

int ArrayVXBackendRecord::compareValues(const id& a, const id& b) {
  return compareRecordSortKeys(RecordSortKey(a), RecordSortKey(b));
}

void ArrayVXBackendRecord::sortByPath(Records& records, std::string_view path, bool ascending) {
  if (records.size() < 2) return;
  std::vector<std::string> components = NSStringVXVariablePath::pathComponents(path);
  // Each record's value and id, computed once: a related record is decoded
  // once per sort, not once per comparison. Nothing the sort runs can
  // change the application's models meanwhile.
  VXBackendRecord::DefinitionsScope definitions;
  struct Keyed {
    RecordSortKey key;
    const NSString* recordId;
  };
  // The walks go one step at a time through all records: the records'
  // memory is then read in short, independent loops.
  std::vector<RecordPathWalk> walks;
  walks.reserve(records.size());
  for (const Ref<VXBackendRecord>& record : records) walks.emplace_back(record.get());
  for (size_t i = 0; i + 1 < components.size(); ++i)
    for (size_t r = 0; r < records.size(); ++r)
      if (records[r]) walks[r].step(components[i]);
  std::vector<Keyed> keys;
  keys.reserve(records.size());
  for (size_t r = 0; r < records.size(); ++r)
    keys.push_back(records[r] ? Keyed{RecordSortKey(walks[r].last(components.back())), nullptr}
                              : Keyed{RecordSortKey(nullptr), nullptr});
  walks.clear();
  for (size_t r = 0; r < records.size(); ++r)
    if (records[r]) keys[r].recordId = recordIdText(*records[r]);
  // What the comparisons read most, side by side in one flat list that is
  // sorted itself: the kind, the number, and the first bytes of an ASCII id
  // (whose byte order is its text order); the rest is read from the keys
  // only where these do not decide.
  std::vector<RecordSortEntry> entries;
  entries.reserve(records.size());
  for (size_t r = 0; r < records.size(); ++r) entries.push_back(RecordSortEntry::of(keys[r].key, keys[r].recordId, r));
  auto compare = [&](const RecordSortEntry& x, const RecordSortEntry& y) {
    int result = RecordSortEntry::compareValues(x, y);
    if (result == 2) result = compareRecordSortKeys(keys[x.index].key, keys[y.index].key);
    if (result != 0) return result;
    if (x.asciiId && y.asciiId && x.idPrefix != y.idPrefix) return x.idPrefix < y.idPrefix ? -1 : 1;
    return compareRecordIds(keys[x.index].recordId, keys[y.index].recordId);
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const RecordSortEntry& x, const RecordSortEntry& y) {
    int result = compare(x, y);
    return ascending ? result < 0 : result > 0;
  });
  Records sorted;
  sorted.reserve(records.size());
  for (const RecordSortEntry& entry : entries) sorted.push_back(std::move(records[entry.index]));
  records = std::move(sorted);
}

ArrayVXBackendRecord::Records ArrayVXBackendRecord::filterByFullSearchInfos(const Records& records,
                                                                            const ResolvedRecordCondition& condition) {
  // Every record of the list is tested on the same fields, whose places
  // in their model's definition are found once; a test cannot change the
  // application's models.
  VXBackendRecord::DefinitionsScope definitions;
  Records kept;
  kept.reserve(records.size());
  for (const Ref<VXBackendRecord>& record : records)
    if (record && condition.compareResultForRecord(*record)) kept.push_back(record);
  return kept;
}
