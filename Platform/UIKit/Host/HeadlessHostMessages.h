#pragma once
// Messages the headless host sends by selector, to classes it does not
// link against by name (controls, lists, text inputs, app delegates).
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Ref.h"

class HeadlessHostMessages {
 public:
  /// Whether the object answers the selector; false for none.
  static bool responds(const id& object, std::string_view selector);
  /// Sends a message with boxed arguments (numbers, objects, none), each
  /// converted to the type the method takes. Answers the boxed result.
  static id send(const id& target, std::string_view selector, std::initializer_list<id> arguments = {});
  /// The text answered by a message without arguments; none when the
  /// object does not answer it or answers something other than text.
  static std::optional<std::string> text(const id& object, std::string_view selector);
  /// Whether the object's class is the named class or inherits from it.
  static bool isKindOfClassNamed(const id& object, std::string_view className);
};
