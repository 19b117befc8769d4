#pragma once
// Reading JSON text into objects and writing objects as JSON text.
//
// Reading makes NSDictionary (keys in document order), NSArray, NSString,
// NSNull and NSNumber: true/false as bool numbers, integers as long long
// numbers ('q', or 'Q' past the long long range) and numbers with a
// fraction or exponent as doubles. Writing keeps those kinds: a double
// with an integral value is written with a decimal point ("2.0").
//
// Failures answer none and, when asked, an NSError in NSCocoaErrorDomain
// whose NSDebugDescription says what went wrong and where; a reading error
// also says what went wrong alone (NSError::LocalizedFailureReasonKey) and
// where as a byte index (ErrorIndexKey). Messages for people say it through
// readingErrorMessage.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSData;
class NSError;

class NSJSONSerialization : public NSObject {
  VX_OBJECT(NSJSONSerialization, NSObject)
 public:
  enum ReadingOptions : unsigned {
    /// Arrays and dictionaries are made mutable.
    ReadingMutableContainers = 1 << 0,
    /// A top level that is not an array or an object is accepted.
    ReadingFragmentsAllowed = 1 << 2,
  };
  enum WritingOptions : unsigned {
    /// Line breaks and two-space indentation.
    WritingPrettyPrinted = 1 << 0,
    /// Dictionary keys in byte order of their UTF-8 text.
    WritingSortedKeys = 1 << 1,
    /// A top level that is not an array or a dictionary is accepted.
    WritingFragmentsAllowed = 1 << 2,
  };
  /// Nesting deeper than this is refused when reading and writing.
  static constexpr unsigned MaxDepth = 512;
  /// Error codes of NSCocoaErrorDomain used for failures.
  static constexpr long long ReadCorruptError = 3840;
  static constexpr long long WriteInvalidError = 3852;
  /// The user-info key of a reading error's byte index in the text read
  /// (an NSNumber), where it is known.
  static constexpr const char* ErrorIndexKey = "NSJSONSerializationErrorIndex";

  /// The object of a JSON text (UTF-8, after an optional byte-order mark),
  /// or none when the text is not valid JSON, nests deeper than MaxDepth,
  /// or is a fragment not allowed.
  static id JSONObjectWithData(std::string_view text, unsigned options = 0, Ref<NSError>* error = nullptr);
  /// The same for the bytes of data; data read from a file
  /// (NSFileManager::contentsAtPath) is read where it lies, without a copy.
  static id JSONObjectWithData(const NSData& data, unsigned options = 0, Ref<NSError>* error = nullptr);
  /// The same for data given up by the caller: when no one else holds it,
  /// its bytes are decoded where they lie (the fastest reading, for a text
  /// read once such as an app description), else a copy of them is.
  static id JSONObjectWithData(Ref<NSData>&& data, unsigned options = 0, Ref<NSError>* error = nullptr);
  /// The JSON text of an object, or none when it (or anything inside it)
  /// cannot be written: a type other than NSString, NSNumber, NSNull,
  /// NSArray and NSDictionary with string keys, a non-finite number, or
  /// nesting deeper than MaxDepth (which includes a collection that
  /// contains itself).
  static std::optional<std::string> dataWithJSONObject(const id& object, unsigned options = 0,
                                                       Ref<NSError>* error = nullptr);
  /// Whether dataWithJSONObject would succeed without options.
  static bool isValidJSONObject(const id& object);
  /// Where the byte at `index` of a text lies, as an editor shows it, for
  /// messages that point into a file (a reading error's ErrorIndexKey):
  /// "LINE:COLUMN", both from 1, a column counting characters (a leading
  /// byte-order mark is none).
  static std::string lineAndColumn(std::string_view text, size_t index);
  /// The kind of JSON value an object is, for messages: "an object", "an
  /// array", "a string", "a number", "a boolean" or "null" ("nothing" for
  /// none, "a CLASS" for any other object).
  static std::string kindName(const id& object);
  /// A reading error that JSONObjectWithData gave for `text`, as every
  /// message about a JSON text that is not JSON says it:
  /// "FILE:LINE:COLUMN: not JSON: REASON", placed by lineAndColumn, the
  /// reason without the byte offset ("Unescaped control character U+0009 in
  /// a string."). Without a file: "LINE:COLUMN: not JSON: REASON"; an error
  /// with no place (a text too large) has none.
  static std::string readingErrorMessage(std::string_view text, const NSError& error, std::string_view file = {});
};
