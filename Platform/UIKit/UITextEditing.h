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

}  // namespace UITextEditing
