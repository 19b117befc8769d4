#pragma once
// A path of indexes into nested lists; tables and collections use two:
// the section, then the row (or item).
#include <string>
#include <vector>

#include "Platform/Foundation/NSComparisonResult.h"
#include "Platform/Runtime/ObjCClass.h"

class NSIndexPath : public NSObject {
  VX_OBJECT(NSIndexPath, NSObject)
 public:
  NSIndexPath() = default;
  explicit NSIndexPath(std::vector<NSUInteger> indexes) : indexes_(std::move(indexes)) {}

  static Ref<NSIndexPath> indexPathWithIndexes(std::vector<NSUInteger> indexes) {
    return std::make_shared<NSIndexPath>(std::move(indexes));
  }
  static Ref<NSIndexPath> indexPathForRowInSection(NSInteger row, NSInteger section) {
    return indexPathWithIndexes({static_cast<NSUInteger>(section), static_cast<NSUInteger>(row)});
  }
  static Ref<NSIndexPath> indexPathForItemInSection(NSInteger item, NSInteger section) {
    return indexPathForRowInSection(item, section);
  }

  NSUInteger length() const { return indexes_.size(); }
  /// The index at a position, or NSNotFound past the end.
  NSUInteger indexAtPosition(NSUInteger position) const;
  const std::vector<NSUInteger>& indexes() const { return indexes_; }

  /// The first and second index; a path of another length throws
  /// NSInternalInconsistencyException, as tables refuse such paths.
  NSInteger section() const;
  NSInteger row() const;
  NSInteger item() const { return row(); }

  /// Index by index; a path that is a prefix of the other comes first.
  /// None throws NSInvalidArgumentException.
  NSComparisonResult compare(const Ref<NSIndexPath>& other) const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  /// "{length = 2, path = 0 - 3}".
  std::string description() const override;

  /// The selectors sent to index paths by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSIndexPath>& d);

 private:
  std::vector<NSUInteger> indexes_;
};
