#pragma once
// What a list of records offers for finishing a read on the device:
// sorting by the value at a variable path, and keeping the records that
// satisfy a resolved condition.
//
// A path is a text of variable unique ids joined by "|". Walking it, a
// component whose variable holds a record reference leads into the related
// record that the reference carries in its snapshot (a reference without
// one leads nowhere); the value is that of the last component's variable
// in the record reached.
//
// Order of two records (ascending; descending is its reverse):
//   1. by their values at the path: no value first; then, for values of one
//      kind, numbers by value (a boolean is 0 or 1), texts by UTF-16 code
//      units (case-sensitive: "A" to "Z" before "a" to "z"), dates by their
//      instant, colours by their stored hex text, URLs and images by their
//      address text; values of different kinds by kind, in that order
//      (numbers, texts, dates, colours, addresses, anything else), and
//      anything else compares equal;
//   2. then by their ids as texts, a record without an id first.
// Records that tie on both keep their order. Each record's value is
// computed once per sort, so each related record is decoded once.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Ref.h"

class ResolvedRecordCondition;
class VXBackendRecord;

struct ArrayVXBackendRecord {
  using Records = std::vector<Ref<VXBackendRecord>>;

  /// Orders the list in place by the values at the path.
  static void sortByPath(Records& records, std::string_view path, bool ascending);
  /// The records, in order, that satisfy the condition; the list given is
  /// left as it is.
  static Records filterByFullSearchInfos(const Records& records, const ResolvedRecordCondition& condition);

  /// The value the record holds at the path's components, or none.
  static id valueAtPath(const VXBackendRecord& record, const std::vector<std::string>& components);
  /// -1, 0 or 1: the order of two values at a path (none first), as above.
  static int compareValues(const id& a, const id& b);
};
