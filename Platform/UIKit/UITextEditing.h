#pragma once
// What the text views share when a person edits them: the delegate is
// asked before editing begins and before each change (a delegate that does
// not answer lets it happen), and told after, in the platform's order:
// should-begin, did-begin, should-change, the change, did-change.
#include <string>
#include <string_view>

#include "Foundation/NSRange.h"
#include "Runtime/ObjCClass.h"

namespace UITextEditing {

/// Whether `delegate` lets the sender do it: its answer to `selector`
/// (sent with the sender), or yes when it does not answer.
bool delegateAllows(const id& delegate, std::string_view selector, const id& sender);
/// The same for a change replacing `range` of the text by `replacement`:
/// `selector` takes the sender, the range (boxed) and the replacement.
bool delegateAllowsChange(const id& delegate, std::string_view selector, const id& sender, NSRange range,
                          const std::string& replacement);
/// Sends `selector` with the sender when the delegate answers it.
void tellDelegate(const id& delegate, std::string_view selector, const id& sender);
/// The range of the whole text, in UTF-16 code units.
NSRange wholeRange(const std::string& text);

/// The delegate messages of one kind of text input.
struct Selectors {
  const char* shouldBegin;
  const char* didBegin;
  const char* shouldEnd;
  const char* didEnd;
  const char* shouldChange;
};

/// Whether a text input edits, and the delegate's part in its beginning,
/// end and changes.
class Session {
 public:
  explicit Session(const Selectors& selectors) : selectors_(selectors) {}

  bool isEditing() const { return editing_; }
  /// Editing begins unless the delegate refuses (should-begin); then
  /// did-begin. Answers whether editing began now.
  bool begin(const id& delegate, const id& sender);
  /// Editing ends unless the delegate refuses (should-end); then did-end.
  /// Answers whether editing ended now.
  bool end(const id& delegate, const id& sender);
  /// Begins editing when needed, then asks should-change for `current`
  /// replaced whole by `replacement`. Answers whether the change may be made.
  bool mayReplace(const id& delegate, const id& sender, const std::string& current, const std::string& replacement);

 private:
  const Selectors& selectors_;
  bool editing_ = false;
};

}  // namespace UITextEditing
