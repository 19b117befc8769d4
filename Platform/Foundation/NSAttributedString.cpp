/*
 * Keeps the UTF-8 text, its UTF-16 length and the attribute runs in step. setText resets all three
 * to one run over the whole text. appendRuns concatenates text and runs, joining a run onto the
 * last one when their dictionaries are equal. attributesAtIndex finds a run by summing run lengths
 * from the start. Equality compares the texts, then the run lists pair by pair.
 */
#include "Platform/Foundation/NSAttributedString.h"

#include <functional>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

// Counts through NSString, so "é" is 2 UTF-8 bytes but 1 unit.
NSUInteger utf16Length(const std::string& text) { return NSString::stringWithUTF8String(text)->length(); }

// Identity first, then dictionary equality; runs never hold none, so neither side is none.
bool sameAttributes(const Ref<NSDictionary>& a, const Ref<NSDictionary>& b) { return a == b || a->isEqual(b.get()); }

}  // namespace

NSAttributedString::NSAttributedString(std::string text, Ref<NSDictionary> attributes) {
  setText(std::move(text), std::move(attributes));
}

Ref<NSAttributedString> NSAttributedString::initWithString(std::string text) {
  setText(std::move(text), nullptr);
  return selfRef();
}

void NSAttributedString::setText(std::string text, Ref<NSDictionary> attributes) {
  string_ = std::move(text);
  length_ = utf16Length(string_);
  runs_.clear();
  // Empty text gets no run at all; "abc" without attributes gets one run {3, new empty
  // dictionary}.
  if (length_ > 0) runs_.push_back({length_, attributes ? std::move(attributes) : NSMutableDictionary::dictionary()});
}

Ref<NSDictionary> NSAttributedString::attributesAtIndex(NSUInteger index, NSRange* effectiveRange) const {
  NSUInteger start = 0;
  for (const Run& run : runs_) {
    // With runs {3, A} and {2, B}, index 4 skips the first run (4 < 3 fails), then matches the
    // second (4 < 5), whose range is (3, 2).
    if (index < start + run.length) {
      if (effectiveRange) *effectiveRange = NSMakeRange(start, run.length);
      return run.attributes;
    }
    start += run.length;
  }
  // Running off the last run ends the process instead of answering.
  fatalError("NSAttributedString index " + std::to_string(index) + " out of bounds of length " +
             std::to_string(length_));
}

void NSAttributedString::appendRuns(const NSAttributedString& other) {
  // A copy first: `other` may be this very string.
  std::vector<Run> added = other.runs_;
  string_ += other.string_;
  length_ += other.length_;
  for (Run& run : added) {
    // A last run {3, A} followed by added runs {2, A} and {1, B} becomes {5, A} and {1, B}.
    if (!runs_.empty() && sameAttributes(runs_.back().attributes, run.attributes)) runs_.back().length += run.length;
    else runs_.push_back(std::move(run));
  }
}

bool NSAttributedString::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const NSAttributedString*>(other);
  // Differing run counts fail before any run is compared.
  if (!that || that->string_ != string_ || that->runs_.size() != runs_.size()) return false;
  for (size_t i = 0; i < runs_.size(); ++i)
    if (runs_[i].length != that->runs_[i].length || !sameAttributes(runs_[i].attributes, that->runs_[i].attributes))
      return false;
  return true;
}

// Only the text is hashed, so strings that are equal always hash alike.
size_t NSAttributedString::hash() const { return std::hash<std::string>()(string_); }

void NSAttributedString::declareRuntimeFace(objc::ClassDeclaration<NSAttributedString>& d) {
  d.method("initWithString:", &NSAttributedString::initWithString);
  d.method("string", &NSAttributedString::string);
  d.method("length", &NSAttributedString::length);
  d.method("isEqualToAttributedString:", &NSAttributedString::isEqualToAttributedString);
}

void NSMutableAttributedString::appendAttributedString(const Ref<NSAttributedString>& other) {
  // A none string appends nothing.
  if (other) appendRuns(*other);
}

void NSMutableAttributedString::declareRuntimeFace(objc::ClassDeclaration<NSMutableAttributedString>& d) {
  d.method("appendAttributedString:", &NSMutableAttributedString::appendAttributedString);
}
