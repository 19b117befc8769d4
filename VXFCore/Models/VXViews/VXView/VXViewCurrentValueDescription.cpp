/*
 * Finds the current-value text a view gives through the runtime protocol and shapes such text:
 * trims spaces and tabs at its ends and can cut it to a count of user-perceived characters found
 * with ICU's character break iterator. Views are messaged only after they are checked for the
 * protocol.
 */
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "Platform/Foundation/NSCharacterSet.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace {

/// The first `count` extended grapheme clusters of the text.
std::string prefixOfCharacters(const std::string& text, size_t count) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // If ICU cannot make the iterator, the text comes back uncut.
  if (U_FAILURE(status)) return text;
  characters->setText(unicode);
  int32_t end = characters->first();
  for (size_t i = 0; i < count && end != icu::BreakIterator::DONE; ++i) {
    int32_t next = characters->next();
    // When the text has fewer clusters than count, the whole text is returned; e.g. "ab" with
    // count 5 gives "ab".
    if (next == icu::BreakIterator::DONE) return text;
    end = next;
  }
  std::string prefix;
  // end is a UTF-16 offset into unicode, so the cut is made there before converting back to UTF-8;
  // "e" plus a combining accent counts as one character.
  unicode.tempSubString(0, end).toUTF8String(prefix);
  return prefix;
}

}  // namespace

ObjCProtocol* VXViewCurrentValueDescription::protocol() {
  // The protocol is looked up once and kept.
  static ObjCProtocol* const instance = objc::protocol("VXViewCurrentValueDescription");
  return instance;
}

std::optional<std::string> VXViewCurrentValueDescription::currentValueDescription(const Ref<VXView>& view) {
  if (!view || !view->conformsToProtocol(protocol())) return std::nullopt;
  auto text = objc::send<Ref<NSString>>(view, "getCurrentValueDescription");
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

std::optional<std::string> VXViewCurrentValueDescription::describe(const std::optional<std::string>& text,
                                                                   std::optional<size_t> maxCharacters) {
  if (!text) return std::nullopt;
  std::string trimmed = NSString::stringWithUTF8String(*text)
                            ->stringByTrimmingCharactersInSet(NSCharacterSet::whitespaceCharacterSet())
                            ->UTF8String();
  // Text of only spaces or tabs gives none, not an empty string.
  if (trimmed.empty()) return std::nullopt;
  return maxCharacters ? prefixOfCharacters(trimmed, *maxCharacters) : trimmed;
}
