#pragma once
// What the text views share when a person edits them: the delegate is
// asked before editing begins and before each change (a delegate that does
// not answer lets it happen), and told after, in the platform's order:
// should-begin, did-begin, should-change, the change, did-change.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCClass.h"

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

/// One change a person makes to a text: `range` (UTF-16 code units) of it
/// replaced by `replacement`; `bytes` is the same range of its UTF-8. The
/// edit is of the text as it was made (`base`, shared, not copied).
struct Edit {
  NSRange range;
  std::string replacement;
  NSRange bytes;
  std::shared_ptr<const std::string> base;
  NSUInteger baseLength = 0;
  uint64_t baseVersion = 0;
};

/// The text of an input with its length in UTF-16 code units, kept in step
/// as it is set and edited: a key typed at its end costs what the key
/// costs, however long the text.
class EditableText {
 public:
  const std::string& utf8() const { return *utf8_; }
  NSUInteger length() const { return length_; }
  bool empty() const { return utf8_->empty(); }
  /// Counts the new text.
  void set(std::string text);
  /// The text becomes the edit's text with the edit made: in place when the
  /// text is still the one the edit was made of, else (the text was set
  /// meanwhile, e.g. by a delegate asked about the edit) from that text.
  void apply(const Edit& edit);
  /// An edit of this text (see Edit).
  Edit edit(NSRange range, std::string replacement, NSRange bytes) const;

 private:
  std::shared_ptr<std::string> utf8_ = std::make_shared<std::string>();
  NSUInteger length_ = 0;
  uint64_t version_ = 0;
};
/// The keys a person presses to type `text`: one a composed character
/// sequence ("e" and a combining accent, a flag, an emoji with its skin
/// tone are one key each).
std::vector<std::string> keystrokes(std::string_view text);
/// `key` typed at the end of `text`.
Edit appending(const EditableText& text, const std::string& key);
/// The whole of `text` replaced by `replacement` (a paste over everything).
Edit replacingAll(const EditableText& text, const std::string& replacement);
/// Backspace at the end of `text`: its last composed character sequence
/// goes; none when the text is empty.
std::optional<Edit> deletingBackward(const EditableText& text);

/// A person types `text` into `input` at the end of its text, a key a
/// composed character sequence: each key is one edit, which the delegate
/// may refuse. `Input` has editableText() and editAsUser(const Edit&).
/// Answers whether the text changed.
template <class Input> bool typeKeys(Input& input, std::string_view text) {
  bool changed = false;
  // A key whose delegate calls fail is still typed, and so are the others.
  FirstFailure failure;
  for (const std::string& key : keystrokes(text))
    failure.run([&] { changed |= input.editAsUser(appending(input.editableText(), key)); });
  failure.rethrow();
  return changed;
}
/// A person pastes `text` over the whole text of `input` (see typeKeys):
/// one edit.
template <class Input> bool paste(Input& input, const std::string& text) {
  return input.editAsUser(replacingAll(input.editableText(), text));
}
/// A person presses backspace in `input` (see typeKeys).
template <class Input> bool pressBackspace(Input& input) {
  const std::optional<Edit> edit = deletingBackward(input.editableText());
  return edit && input.editAsUser(*edit);
}

/// The delegate messages of one kind of text input.
struct Selectors {
  const char* shouldBegin;
  const char* didBegin;
  const char* shouldEnd;
  const char* didEnd;
  const char* shouldChange;
};

/// Whether a text input edits, and the delegate's part in its beginning,
/// end and changes. What the delegate's calls raise is kept in `failure`
/// for the input to pass on once its own work is done; a question the
/// delegate fails to answer counts as a yes, unless the delegate gave its
/// answer before failing (setAnswerOfFailedQuestion).
class Session {
 public:
  explicit Session(const Selectors& selectors) : selectors_(selectors) {}

  bool isEditing() const { return editing_; }
  /// Editing begins unless the delegate refuses (should-begin); then
  /// did-begin. Answers whether editing began now.
  bool begin(const id& delegate, const id& sender, FirstFailure& failure);
  /// Editing ends unless the delegate refuses (should-end); then did-end.
  /// Answers whether editing ended now.
  bool end(const id& delegate, const id& sender, FirstFailure& failure);
  /// Begins editing when needed, then asks should-change for the edit.
  /// Answers whether the change may be made.
  bool mayEdit(const id& delegate, const id& sender, const Edit& edit, FirstFailure& failure);
  /// For a delegate being asked whose own work fails after it decided (its
  /// app's code failing around the answer): the question takes `answer`,
  /// then the failure goes on.
  void setAnswerOfFailedQuestion(bool answer) { failedAnswer_ = answer; }

 private:
  /// The delegate's answer asked by `ask`; when its call fails (the
  /// failure kept), the answer it gave before failing, else yes.
  template <class Ask> bool answerOrYes(FirstFailure& failure, Ask&& ask);

  const Selectors& selectors_;
  bool editing_ = false;
  std::optional<bool> failedAnswer_;
};

}  // namespace UITextEditing
