#pragma once
// Text handling for user functions: joining, splitting and appending
// texts, finding a text, one character or a part of a text at positions
// described by keywords, case, trimming, percent-encoding, numbers, HTML
// character references, and an installed custom font file as Base64.
//
// Positions count UTF-16 code units from the start (a character beyond
// the BMP takes two). Keywords are compared exactly; a keyword outside
// those a method accepts gives its "nothing found" answer: -1, the empty
// text, or the receiver unchanged for the case and trimming methods.
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"

template <class T> class VXClassDeclaration;

struct NSStringVXFMethodsFoundation {
  /// A new text: the first followed by the second.
  static Ref<NSString> appendWithFirstString(Ref<NSString> first, Ref<NSString> second);
  static std::vector<Ref<NSString>> getComponentsSeparatedBy(NSString* self, const std::string& separator);
  /// The texts joined with nothing (or the separator) between neighbours.
  static std::string stringJoinedWith(const std::vector<Ref<NSString>>& texts);
  static std::string stringJoinedWithStringsArray(const std::vector<Ref<NSString>>& texts,
                                                  const std::string& separator);
  /// Where the first ("FIRST") or last ("LAST") occurrence starts; -1 when
  /// there is none.
  static NSInteger indexOfText(NSString* self, const std::string& text, const std::string& end);
  /// The code unit at a position counted "FROM_START" or "FROM_END" (0 is
  /// the last unit), as a text; half of a surrogate pair gives U+FFFD. A
  /// position outside the text gives the empty text.
  static std::string getCharacterAt(NSString* self, Ref<NSNumber> position, const std::string& fromWhere);
  /// The units from a start to an end position, both included. The start
  /// is counted "FROM_START", "FROM_END" or is the "FIRST" unit; the end
  /// "FROM_START", "FROM_END" or is the "LAST" unit. A missing number
  /// counts as 0; an end beyond the text is cut back to its last unit; a
  /// start beyond it, or an end before the start, gives the empty text.
  static std::string substring(NSString* self, Ref<NSNumber> start, Ref<NSNumber> end,
                               const std::string& startDescription, const std::string& endDescription);
  /// "UPPERCASE", "LOWERCASE" (full Unicode mappings, no locale) or
  /// "TITLECASE" (each word's first character upper case, the rest lower).
  static Ref<NSString> changeCaseTo(NSString* self, const std::string& caseKeyword);
  static std::string getDecodedHTMLString(NSString* self);
  /// "BOTH": spaces and tabs (Unicode Zs and U+0009) off both ends;
  /// "LEFT"/"RIGHT": U+0020 spaces only, one character at a time, so a
  /// space that carries a combining mark stays.
  static Ref<NSString> trimSpacesWithSides(NSString* self, const std::string& sides);
  static Ref<NSNumber> toIntNumber(NSString* self);
  static Ref<NSNumber> toFloatNumber(NSString* self);
  static bool isEmpty(NSString* self);
  static std::string getNewLine();
  /// The Base64 of the current application's installed custom font file
  /// with that PostScript name; none when no family holds a readable one.
  static std::optional<std::string> convertCustomFontToBase64String(const std::string& postScriptName);

  /// The described methods, listed under "NSString".
  static void declareRuntimeFace(VXClassDeclaration<NSString>& d);
};
