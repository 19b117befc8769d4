#include "VXFCore/Models/VXViews/VXView/VXViewTextValue.h"

#include <charconv>
#include <optional>
#include <string>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace VXViewTextValue {

namespace {

/// The text without one leading "+", which the number readers refuse.
std::string_view withoutPlus(std::string_view text) { return text.starts_with('+') ? text.substr(1) : text; }

/// The whole text as a number of type T, or none.
template <class T> std::optional<T> parseWhole(std::string_view text) {
  text = withoutPlus(text);
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// A backend record id is a text: its type class is the backend's, known
/// here by its runtime name.
bool isRecordIdClass(const ObjCClass* cls) { return cls && cls->name() == "FirebaseUniqueIdString"; }

}  // namespace

bool isSupportedClass(const ObjCClass* cls) {
  return cls == NSString::staticClass() || cls == NSNumber::staticClass() || cls == IntNumber::staticClass() ||
         isRecordIdClass(cls);
}

id valueForClass(std::string_view text, const ObjCClass* cls) {
  if (cls == NSString::staticClass() || isRecordIdClass(cls)) return NSString::stringWithUTF8String(std::string(text));
  if (cls == NSNumber::staticClass()) {
    auto value = parseWhole<double>(text);
    return value ? NSNumber::numberWithDouble(*value) : nullptr;
  }
  if (cls == IntNumber::staticClass()) {
    auto value = parseWhole<long long>(text);
    return value ? NSNumber::numberWithLongLong(*value) : nullptr;
  }
  return nullptr;
}

}  // namespace VXViewTextValue
