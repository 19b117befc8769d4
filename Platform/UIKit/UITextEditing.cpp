#include "UIKit/UITextEditing.h"

#include "Foundation/NSString.h"
#include "Foundation/NSValue.h"
#include "Runtime/ObjCRuntime.h"

namespace UITextEditing {

namespace {
bool answers(const id& delegate, std::string_view selector) {
  return delegate && delegate->respondsToSelector(selector);
}
}  // namespace

bool delegateAllows(const id& delegate, std::string_view selector, const id& sender) {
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

}  // namespace UITextEditing
