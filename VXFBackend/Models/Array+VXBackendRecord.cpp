#include "VXFBackend/Models/Array+VXBackendRecord.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Platform/Firebase/FIRDataSnapshot.h"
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
enum class SortKind { None, Number, Text, Date, Color, Address, Other };

SortKind sortKindOf(const id& value) {
  NSObject* object = value.get();
  if (!object) return SortKind::None;
  if (dynamic_cast<NSNumber*>(object)) return SortKind::Number;
  if (dynamic_cast<NSString*>(object)) return SortKind::Text;
  if (dynamic_cast<NSDate*>(object)) return SortKind::Date;
  if (dynamic_cast<UIColor*>(object)) return SortKind::Color;
  if (dynamic_cast<NSURL*>(object) || dynamic_cast<VXBackendImage*>(object)) return SortKind::Address;
  return SortKind::Other;
}

/// The platform's plain text comparison; ASCII texts compare by their bytes,
/// which is the same order.
bool isASCIIText(const NSString& text) { return text.length() == text.UTF8String().size(); }

int compareTexts(const NSString& a, const NSString& b) {
  if (isASCIIText(a) && isASCIIText(b)) {
    int result = a.UTF8String().compare(b.UTF8String());
    return result < 0 ? -1 : result > 0 ? 1 : 0;
  }
  switch (a.compare(b.UTF8String())) {
    case NSOrderedAscending: return -1;
    case NSOrderedDescending: return 1;
    default: return 0;
  }
}

std::string addressText(const id& value) {
  if (auto url = dynamic_cast<const NSURL*>(value.get())) return url->absoluteString();
  auto image = dynamic_cast<const VXBackendImage*>(value.get());
  return image && image->downloadUrl() ? image->downloadUrl()->absoluteString() : std::string();
}

/// The text of the record's "id" variable, or none; the record keeps it.
const NSString* recordIdText(const VXBackendRecord& record) {
  const VXVariable* variable = record.variableWithName("id");
  return variable ? dynamic_cast<const NSString*>(variable->storedValue().get()) : nullptr;
}

int compareIds(const NSString* a, const NSString* b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  return compareTexts(*a, *b);
}

}  // namespace

id ArrayVXBackendRecord::valueAtPath(const VXBackendRecord& record, const std::vector<std::string>& components) {
  if (components.empty()) return nullptr;
  // The record reached: the record itself, then the related record a
  // reference's snapshot holds, of which only the fields on the path are
  // decoded. A reference without a snapshot, or a snapshot without a
  // record, reaches nothing, and nothing has no values.
  const VXBackendRecord* own = &record;
  const Ref<FIRDataSnapshot>* related = nullptr;
  auto valueOf = [&](const std::string& uniqueId) -> id {
    if (!own) return related ? VXBackendRecord::decodedValueInSnapshot(*related, uniqueId) : nullptr;
    const VXVariable* variable = own->variableWithUniqueId(uniqueId);
    return variable ? variable->storedValue() : nullptr;
  };
  // Steps into the related record when the value is a reference; the
  // reference stays with the value, which lives until the walk ends.
  auto stepInto = [&](const id& value) {
    auto reference = dynamic_cast<const VXBackendRecordReference*>(value.get());
    if (!reference) return false;
    own = nullptr;
    related = &reference->fullFirebaseDataSnapshot();
    return true;
  };
  id value;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    id step = valueOf(components[i]);
    if (stepInto(step)) value = std::move(step);
  }
  // The last step may lead into a related record too, where the same
  // field is looked for.
  id last = valueOf(components.back());
  if (!stepInto(last)) return last;
  return valueOf(components.back());
}

namespace {

/// A value at the path, ready for comparing: its kind, and a number for
/// numbers and dates or a text for texts, colours and addresses.
struct SortKey {
  SortKind kind = SortKind::None;
  double number = 0;
  Ref<NSString> text;
  id value;

  explicit SortKey(id object) : kind(sortKindOf(object)), value(std::move(object)) {
    switch (kind) {
      case SortKind::Number: number = static_cast<const NSNumber&>(*value).doubleValue(); break;
      case SortKind::Date: number = static_cast<const NSDate&>(*value).timeIntervalSinceReferenceDate(); break;
      case SortKind::Text: text = std::static_pointer_cast<NSString>(value); break;
      case SortKind::Color:
        text = NSString::stringWithUTF8String(UIColorVXFCore::hexaText(static_cast<const UIColor&>(*value)));
        break;
      case SortKind::Address: text = NSString::stringWithUTF8String(addressText(value)); break;
      case SortKind::None:
      case SortKind::Other: break;
    }
  }
};

int compareKeys(const SortKey& a, const SortKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case SortKind::Number:
      // Doubles keep the order of the numbers they come from; numbers that
      // meet in one double beyond 2^53 (where integers lose their last
      // digits) are compared exactly, and so is not-a-number.
      if (a.number < b.number) return -1;
      if (b.number < a.number) return 1;
      if (a.number == b.number && std::fabs(a.number) < 0x1p53) return 0;
      return static_cast<const NSNumber&>(*a.value).compare(static_cast<const NSNumber&>(*b.value));
    case SortKind::Date: return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
    case SortKind::Text:
    case SortKind::Color:
    case SortKind::Address: return compareTexts(*a.text, *b.text);
    case SortKind::None:
    case SortKind::Other: return 0;
  }
  return 0;
}

}  // namespace

int ArrayVXBackendRecord::compareValues(const id& a, const id& b) { return compareKeys(SortKey(a), SortKey(b)); }

void ArrayVXBackendRecord::sortByPath(Records& records, std::string_view path, bool ascending) {
  if (records.size() < 2) return;
  std::vector<std::string> components = NSStringVXVariablePath::pathComponents(path);
  // Each record's value and id, computed once: a related record is decoded
  // once per sort, not once per comparison. Nothing the sort runs can
  // change the application's models meanwhile.
  VXBackendRecord::DefinitionsScope definitions;
  struct Keyed {
    SortKey key;
    const NSString* recordId;
  };
  std::vector<Keyed> keys;
  keys.reserve(records.size());
  for (const Ref<VXBackendRecord>& record : records)
    keys.push_back(record ? Keyed{SortKey(valueAtPath(*record, components)), recordIdText(*record)}
                          : Keyed{SortKey(nullptr), nullptr});
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    int result = compareKeys(keys[x].key, keys[y].key);
    if (result == 0) result = compareIds(keys[x].recordId, keys[y].recordId);
    return ascending ? result < 0 : result > 0;
  });
  Records sorted;
  sorted.reserve(records.size());
  for (size_t index : order) sorted.push_back(std::move(records[index]));
  records = std::move(sorted);
}

ArrayVXBackendRecord::Records ArrayVXBackendRecord::filterByFullSearchInfos(const Records& records,
                                                                            const ResolvedRecordCondition& condition) {
  Records kept;
  for (const Ref<VXBackendRecord>& record : records)
    if (record && condition.compareResultForRecord(*record)) kept.push_back(record);
  return kept;
}
