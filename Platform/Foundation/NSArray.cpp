/*
 * Implements the immutable array's element access, lookup, equality, description and runtime
 * selectors. Construction rejects none elements, so every later method may dereference elements
 * freely. Failed checks throw NSException with a reason in the platform's "-[Class method]: ..."
 * form. Descriptions are built recursively: appendDescription writes the brackets and indentation
 * and hands each element to appendElementDescription, which sends nested arrays and dictionaries
 * back into their own appendDescription at one level deeper.
 */
#include "Platform/Foundation/NSArray.h"

#include <cctype>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/QuotedText.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

NSArray::NSArray(std::vector<id> objects) : objects_(std::move(objects)) {
  // The reason names "arrayWithObjects:" whichever way the array is built.
  for (const id& object : objects_) requireObject(object, "arrayWithObjects:");
}

void NSArray::requireObject(const id& object, const char* method) const {
  if (!object)
    throw NSException(NSException::InvalidArgument,
                      "-[" + className() + " " + method + "]: attempt to insert nil object");
}

void NSArray::requireIndex(size_t index, size_t limit, const char* method) const {
  if (index < limit) return;
  // A limit of 0 takes its own wording, which also keeps limit - 1 from wrapping; limit 3 and
  // index 5 read "index 5 beyond bounds [0 .. 2]".
  std::string bounds = limit == 0 ? "for empty array" : "beyond bounds [0 .. " + std::to_string(limit - 1) + "]";
  throw NSException(NSException::RangeError,
                    "-[" + className() + " " + method + "]: index " + std::to_string(index) + " " + bounds);
}

id NSArray::objectAtIndex(size_t index) const {
  requireIndex(index, objects_.size(), "objectAtIndex:");
  return objects_[index];
}

size_t NSArray::indexOfObject(const id& object) const {
  // Elements are never none, so none matches nothing.
  if (!object) return NotFound;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i] == object || objects_[i]->isEqual(object.get())) return i;
  return NotFound;
}

bool NSArray::isEqualToArray(const NSArray& other) const {
  if (&other == this) return true;
  // Differing counts settle it before any element is compared.
  if (other.objects_.size() != objects_.size()) return false;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i] != other.objects_[i] && !objects_[i]->isEqual(other.objects_[i].get())) return false;
  return true;
}

bool NSArray::isEqual(const NSObject* other) const {
  // Any NSArray subclass compares by its elements, whatever its own type.
  auto array = dynamic_cast<const NSArray*>(other);
  return array && isEqualToArray(*array);
}

std::string NSArray::description() const {
  std::string out;
  appendDescription(out, 0);
  return out;
}

void NSArray::appendDescription(std::string& out, unsigned level) const {
  out += "(\n";
  for (size_t i = 0; i < objects_.size(); ++i) {
    // Four spaces per level: ["a", "b"] at level 0 gives "(\n    a,\n    b\n)".
    out.append(4 * (level + 1), ' ');
    appendElementDescription(out, objects_[i].get(), level + 1);
    // A comma follows every element but the last.
    out += i + 1 < objects_.size() ? ",\n" : "\n";
  }
  out.append(4 * level, ' ');
  out += ')';
}

namespace {

// Non-empty and only letters, digits, '_', '.' or '$': "1.5" and "a_b" stay bare, "a b" and "" are
// quoted. Each byte is read as unsigned char, so bytes above 127 remain a valid argument to
// isalnum.
bool isPlainWord(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isalnum(c) && c != '_' && c != '.' && c != '$') return false;
  return true;
}

}  // namespace

void NSArray::appendElementDescription(std::string& out, const NSObject* object, unsigned level) {
  // A collection that contains itself would otherwise never end.
  if (level > MaxDescriptionDepth) {
    out += "...";
  } else if (auto array = dynamic_cast<const NSArray*>(object)) {
    array->appendDescription(out, level);
  } else if (auto dictionary = dynamic_cast<const NSDictionary*>(object)) {
    dictionary->appendDescription(out, level);
  } else {
    // Leaves read as in the platform's property lists: quoted unless the
    // text is a plain word or number.
    auto string = dynamic_cast<const NSString*>(object);
    // Strings are shown from their stored UTF-8 without a copy; other objects' descriptions are
    // held in `text`.
    std::string text = string ? std::string() : object->description();
    const std::string& shown = string ? string->UTF8String() : text;
    if (isPlainWord(shown)) out += shown;
    else appendQuoted(out, shown);
  }
}

void NSArray::declareRuntimeFace(objc::ClassDeclaration<NSArray>& d) {
  // The receiver answers itself.
  d.method("init", &NSArray::selfRef);  // the empty list, mutable for a mutable array
  d.method(
      "count", +[](NSArray* self) -> NSUInteger { return self->count(); });
  d.method(
      "objectAtIndex:", +[](NSArray* self, NSUInteger i) { return self->objectAtIndex(i); });
  d.method("firstObject", &NSArray::firstObject);
  d.method("lastObject", &NSArray::lastObject);
  d.method("containsObject:", &NSArray::containsObject);
  d.method(
      "indexOfObject:", +[](NSArray* self, id object) -> NSUInteger {
        size_t index = self->indexOfObject(object);
        // NotFound crosses to callers as NSNotFound.
        return index == NotFound ? NSUInteger(NSNotFound) : NSUInteger(index);
      });
}
