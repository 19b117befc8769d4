#pragma once
// An ordered, immutable list of objects. Arrays are shared by reference;
// equality compares the elements one by one.
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSArray : public NSObject {
  VX_OBJECT(NSArray, NSObject)
 public:
  using const_iterator = std::vector<id>::const_iterator;

  NSArray() = default;
  /// An array of these objects; none among them throws NSInvalidArgumentException.
  explicit NSArray(std::vector<id> objects);
  static Ref<NSArray> arrayWithObjects(std::vector<id> objects) {
    return std::make_shared<NSArray>(std::move(objects));
  }

  size_t count() const { return objects_.size(); }
  bool empty() const { return objects_.empty(); }
  /// The object at `index`; an index past the end throws NSRangeException.
  id objectAtIndex(size_t index) const;
  /// The first or last object; none when the array is empty.
  id firstObject() const { return objects_.empty() ? nullptr : objects_.front(); }
  id lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
  /// The lowest index of an object equal to `object` (isEqual), or NotFound.
  size_t indexOfObject(const id& object) const;
  bool containsObject(const id& object) const { return indexOfObject(object) != NotFound; }
  static constexpr size_t NotFound = static_cast<size_t>(-1);

  const std::vector<id>& objects() const { return objects_; }
  const_iterator begin() const { return objects_.begin(); }
  const_iterator end() const { return objects_.end(); }

  bool isEqual(const NSObject* other) const override;
  bool isEqualToArray(const NSArray& other) const;
  /// The count, as the platform hashes collections: cheap and consistent
  /// with isEqual.
  size_t hash() const override { return objects_.size(); }
  /// "(\n    a,\n    b\n)", nested collections indented one level more.
  std::string description() const override;

  /// Appends the description as it reads nested `level` collections deep.
  void appendDescription(std::string& out, unsigned level) const;
  /// Appends the description of one element of a collection at nesting
  /// `level`: collections in their multi-line form, other objects quoted
  /// unless they read as a plain word; "..." past MaxDescriptionDepth.
  static void appendElementDescription(std::string& out, const NSObject* object, unsigned level);
  static constexpr unsigned MaxDescriptionDepth = 100;

  /// The selectors sent to lists by name; sizes and indexes cross as NSUInteger.
  static void declareRuntimeFace(objc::ClassDeclaration<NSArray>& d);

 protected:
  /// Throws NSInvalidArgumentException when `object` is none; `method`
  /// names the operation in the reason.
  void requireObject(const id& object, const char* method) const;
  /// Throws NSRangeException unless index < limit.
  void requireIndex(size_t index, size_t limit, const char* method) const;

  std::vector<id> objects_;
};
