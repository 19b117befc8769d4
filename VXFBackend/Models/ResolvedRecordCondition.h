#pragma once
// A resolved search condition as the record filter sees it: one test of a
// record, true when the record satisfies the condition. The backend data
// requests' resolved conditions implement it.
class VXBackendRecord;

class ResolvedRecordCondition {
 public:
  virtual ~ResolvedRecordCondition() = default;
  /// Whether the record has a value at the condition's path that satisfies
  /// it; false when it has none there.
  virtual bool compareResultForRecord(const VXBackendRecord& record) const = 0;
};
