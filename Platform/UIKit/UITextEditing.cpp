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

bool Session::begin(const id& delegate, const id& sender) {
  if (editing_ || !delegateAllows(delegate, selectors_.shouldBegin, sender)) return false;
  editing_ = true;
  tellDelegate(delegate, selectors_.didBegin, sender);
  return true;
}

bool Session::end(const id& delegate, const id& sender) {
  if (!editing_ || !delegateAllows(delegate, selectors_.shouldEnd, sender)) return false;
  editing_ = false;
  tellDelegate(delegate, selectors_.didEnd, sender);
  return true;
}

bool Session::mayReplace(const id& delegate, const id& sender, const std::string& current,
                         const std::string& replacement) {
  begin(delegate, sender);
  return editing_ && delegateAllowsChange(delegate, selectors_.shouldChange, sender, wholeRange(current), replacement);
}

}  // namespace UITextEditing
