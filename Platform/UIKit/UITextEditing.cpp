/*
 * Helpers that ask or tell a text input's delegate, count text in UTF-16 units and split it into
 * user-perceived characters with ICU. EditableText keeps UTF-8 bytes, a UTF-16 length and a
 * version, and hands out Edits that share its current buffer. Session runs the delegate's should
 * and did messages inside a FirstFailure, so a throwing delegate leaves editing in a known state
 * and its error is kept for the caller.
 */
#include "Platform/UIKit/UITextEditing.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace UITextEditing {

namespace {
bool answers(const id& delegate, std::string_view selector) {
  return delegate && delegate->respondsToSelector(selector);
}
}  // namespace

bool delegateAllows(const id& delegate, std::string_view selector, const id& sender) {
  // With no delegate, or one that does not respond to the selector, the action is allowed; only a
  // delegate that responds can refuse.
  return !answers(delegate, selector) || objc::send<bool>(delegate, selector, sender);
}

bool delegateAllowsChange(const id& delegate, std::string_view selector, const id& sender, NSRange range,
                          const std::string& replacement) {
  if (!answers(delegate, selector)) return true;
  return objc::send<bool>(delegate, selector, sender, id(NSValue::valueWithRange(range)),
                          id(NSString::stringWithUTF8String(replacement)));
}

void tellDelegate(const id& delegate, std::string_view selector, const id& sender) {
  if (answers(delegate, selector)) objc::send<void>(delegate, selector, sender);
}

NSRange wholeRange(const std::string& text) { return {0, NSString(text).length()}; }

std::vector<std::string> keystrokes(std::string_view text) {
  std::vector<std::string> keys;
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // If ICU cannot build the character iterator, each code point becomes its own key, so a
  // combining accent becomes a separate key.
  if (U_FAILURE(status)) {
    // Without the break rules, a key a code point.
    for (int32_t at = 0; at < unicode.length(); at = unicode.moveIndex32(at, 1))
      unicode.tempSubStringBetween(at, unicode.moveIndex32(at, 1)).toUTF8String(keys.emplace_back());
    return keys;
  }
  characters->setText(unicode);
  // Each pair of neighbouring boundaries is one cluster: "e" followed by a combining accent gives
  // boundaries 0 and 2, so it is one key of two UTF-16 units.
  for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next())
    unicode.tempSubStringBetween(start, end).toUTF8String(keys.emplace_back());
  return keys;
}

void EditableText::set(std::string text) {
  // Counted as a string counts it (malformed UTF-8 repaired first). A new
  // buffer: an edit made of the old text keeps it.
  const NSString counted(std::move(text));
  // Keeps the repaired UTF-8 rather than the input, so the byte ranges of later edits refer to
  // what utf8() answers.
  utf8_ = std::make_shared<std::string>(counted.UTF8String());
  length_ = counted.length();
  ++version_;
}

Edit EditableText::edit(NSRange range, std::string replacement, NSRange bytes) const {
  return {range, std::move(replacement), bytes, utf8_, length_, version_};
}

void EditableText::apply(const Edit& edit) {
  const NSString replacement(edit.replacement);
  // If either check fails, the text was replaced after the edit was made, so the edit is replayed
  // on a fresh copy of its base. Its ranges still fit that base, and edits that share the old
  // buffer stay unchanged.
  if (edit.baseVersion != version_ || edit.base != utf8_) {
    utf8_ = std::make_shared<std::string>(*edit.base);
    length_ = edit.baseLength;
  }
  utf8_->replace(edit.bytes.location, edit.bytes.length, replacement.UTF8String());
  // Example: a text of 5 units with range {3,2} replaced by one unit gives 5 - 2 + 1 = 4.
  length_ = length_ - edit.range.length + replacement.length();
  ++version_;
}

Edit appending(const EditableText& text, const std::string& key) {
  return text.edit({text.length(), 0}, key, {text.utf8().size(), 0});
}

Edit replacingAll(const EditableText& text, const std::string& replacement) {
  return text.edit({0, text.length()}, replacement, {0, text.utf8().size()});
}

std::optional<Edit> deletingBackward(const EditableText& text) {
  if (text.empty()) return std::nullopt;
  // For "ab" followed by a two-unit emoji, the last key removes range {2,2} and the emoji's final
  // 4 UTF-8 bytes.
  const std::vector<std::string> keys = keystrokes(text.utf8());
  const std::string& last = keys.back();
  const NSUInteger lastLength = NSString(last).length();
  return text.edit({text.length() - lastLength, lastLength}, "", {text.utf8().size() - last.size(), last.size()});
}

template <class Ask> bool Session::answerOrYes(FirstFailure& failure, Ask&& ask) {
  // The stored answer is cleared first so that an answer from an earlier question cannot leak in.
  failedAnswer_.reset();
  bool yes = true;
  bool answered = false;
  failure.run([&] {
    yes = ask();
    answered = true;
  });
  // Only when ask threw does a stored answer replace the default yes.
  if (!answered && failedAnswer_) yes = *failedAnswer_;
  failedAnswer_.reset();
  return yes;
}

bool Session::begin(const id& delegate, const id& sender, FirstFailure& failure) {
  if (editing_ || !answerOrYes(failure, [&] {
        const FailureInjection::NativePlace place("a text input's editing begins: the delegate's should-begin");
        return delegateAllows(delegate, selectors_.shouldBegin, sender);
      }))
    return false;
  editing_ = true;
  failure.run([&] {
    const FailureInjection::NativePlace place("a text input's editing begins: the delegate's did-begin");
    tellDelegate(delegate, selectors_.didBegin, sender);
  });
  return true;
}

bool Session::end(const id& delegate, const id& sender, FirstFailure& failure) {
  if (!editing_ || !answerOrYes(failure, [&] {
        const FailureInjection::NativePlace place("a text input's editing ends: the delegate's should-end");
        return delegateAllows(delegate, selectors_.shouldEnd, sender);
      }))
    return false;
  editing_ = false;
  failure.run([&] {
    const FailureInjection::NativePlace place("a text input's editing ends: the delegate's did-end");
    tellDelegate(delegate, selectors_.didEnd, sender);
  });
  return true;
}

bool Session::mayEdit(const id& delegate, const id& sender, const Edit& edit, FirstFailure& failure) {
  // The result of begin is not used. Whether the field was already editing, began now or was
  // refused, editing_ decides, so should-change is asked only while editing.
  begin(delegate, sender, failure);
  return editing_ && answerOrYes(failure, [&] {
           const FailureInjection::NativePlace place("a text input's edit by the user: the delegate's should-change");
           return delegateAllowsChange(delegate, selectors_.shouldChange, sender, edit.range, edit.replacement);
         });
}

}  // namespace UITextEditing
