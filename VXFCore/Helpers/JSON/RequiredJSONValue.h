#pragma once
// Reading the keys an archived object must have. A key that is missing, or
// that holds a value of another kind, stops the read with a broken invariant
// naming the key; lenient reading of the other keys is `JSONRead`. A reader
// refers to its dictionary, which must outlive it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Ref.h"

class RequiredJSONValue {
 public:
  /// Reads the keys of `owner`'s archive. A failure names the owner, the key
  /// and what the key must hold: "The label VXLabel_1 needs "numberOfLines"
  /// as a whole number". The owner is the object's class and, where known,
  /// its unique id.
  RequiredJSONValue(const NSDictionary& json, std::string owner);

  /// Reads keys whose failures are the platform's own reports, as the view
  /// and layout constraint archives give them: a missing key is a forced
  /// unwrap of nothing ("Unexpectedly found nil while unwrapping an Optional
  /// value"), a value of another kind a failed forced cast naming the key
  /// ("Could not cast value of type 'NSString' under "alpha" to 'NSNumber'").
  /// Inside an archived object, the forced unwrap names the key too, and
  /// both say which object they stopped in (ArchiveReadContext).
  static RequiredJSONValue withPlatformReports(const NSDictionary& json);

  // Each reader's `what` says what the key must hold in an owner's message;
  // a platform report names the type instead.

  /// A text.
  const std::string& text(std::string_view key, std::string_view what = "a text") const;
  /// A whole number (a float counts when it is whole); not a boolean.
  NSInteger integer(std::string_view key, std::string_view what = "a whole number") const;
  /// A number or a JSON boolean.
  Ref<NSNumber> numberOrBoolean(std::string_view key, std::string_view what = "a number or boolean") const;
  /// A number that is not a boolean, narrowed to single precision as
  /// archives keep geometry.
  float float32(std::string_view key, std::string_view what = "a number") const;
  /// A JSON boolean, or a number that is 0 or 1.
  bool boolean(std::string_view key, std::string_view what = "a boolean") const;
  /// An object.
  Ref<NSDictionary> dictionary(std::string_view key, std::string_view what = "an object") const;
  /// A list whose every element is an object.
  std::vector<Ref<NSDictionary>> dictionaries(std::string_view key, std::string_view what = "a list of objects") const;

  /// The case of an enum that the key's raw value names (`value`, from the
  /// raw value initialiser); none stops the read as `fail` does.
  template <class E>
  E enumCase(std::optional<E> value, std::string_view key, std::string_view what = "one of its cases") const {
    if (!value) fail(key, what);
    return *value;
  }

  /// Stops the read: the key does not hold `what` (for a check beyond the
  /// kind, such as a range). A platform report is the forced unwrap.
  [[noreturn]] void fail(std::string_view key, std::string_view what) const;

 private:
  struct PlatformReports {};
  RequiredJSONValue(const NSDictionary& json, PlatformReports);
  id valueFor(std::string_view key, std::string_view what) const;
  [[noreturn]] void wrongKind(const id& value, std::string_view key, std::string_view what,
                              std::string_view type) const;

  const NSDictionary& json_;
  std::optional<std::string> owner_;  // none: platform reports
};
