/*
 * Maps type codes to and from the text of method type encodings and sorts codes into kinds for
 * conversions. encodingText gives a code's spelling. readTypeCode reads one spelling out of a
 * longer encoding and moves past it, so a caller walks a whole signature by calling it until it
 * answers false.
 */
#include "Platform/Runtime/TypeEncoding.h"

std::string_view encodingText(TypeCode code) {
  switch (code) {
    case TypeCode::Void: return "v";
    case TypeCode::Object: return "@";
    case TypeCode::Block: return "@?";
    case TypeCode::Selector: return ":";
    case TypeCode::Bool: return "B";
    case TypeCode::Char: return "c";
    case TypeCode::UChar: return "C";
    case TypeCode::Short: return "s";
    case TypeCode::UShort: return "S";
    case TypeCode::Int: return "i";
    case TypeCode::UInt: return "I";
    case TypeCode::Long: return "l";
    case TypeCode::ULong: return "L";
    case TypeCode::LongLong: return "q";
    case TypeCode::ULongLong: return "Q";
    case TypeCode::Float: return "f";
    case TypeCode::Double: return "d";
    case TypeCode::Point: return "{CGPoint=dd}";
    case TypeCode::Size: return "{CGSize=dd}";
    case TypeCode::Rect: return "{CGRect={CGPoint=dd}{CGSize=dd}}";
    case TypeCode::Range: return "{_NSRange=QQ}";
    case TypeCode::LocationCoordinate: return "{CLLocationCoordinate2D=dd}";
  }
  // Reached only for a value outside the enum, since the switch lists every code.
  return "?";
}

bool readTypeCode(std::string_view text, size_t& pos, TypeCode& out) {
  if (pos >= text.size()) return false;
  char c = text[pos];
  // Checked before the single-letter cases, which would read "@?" as an object followed by an
  // unknown '?'.
  if (c == '@' && pos + 1 < text.size() && text[pos + 1] == '?') {
    out = TypeCode::Block;
    pos += 2;
    return true;
  }
  if (c == '{') {
    // A structure must match one known spelling in full. For "{CGRect=...}", Point and Size fail
    // and Rect matches; any other structure is refused.
    for (TypeCode code :
         {TypeCode::Point, TypeCode::Size, TypeCode::Rect, TypeCode::Range, TypeCode::LocationCoordinate}) {
      std::string_view spelled = encodingText(code);
      if (text.substr(pos, spelled.size()) == spelled) {
        out = code;
        pos += spelled.size();
        return true;
      }
    }
    return false;
  }
  switch (c) {
    case 'v':
    case '@':
    case ':':
    case 'B':
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'q':
    case 'Q':
    case 'f':
    case 'd':
      // Each of these codes has the letter itself as its enum value, so the cast yields the code.
      out = static_cast<TypeCode>(c);
      ++pos;
      return true;
    default: return false;
  }
}

bool isIntegerCode(TypeCode code) {
  switch (code) {
    case TypeCode::Char:
    case TypeCode::UChar:
    case TypeCode::Short:
    case TypeCode::UShort:
    case TypeCode::Int:
    case TypeCode::UInt:
    case TypeCode::Long:
    case TypeCode::ULong:
    case TypeCode::LongLong:
    case TypeCode::ULongLong: return true;
    default: return false;
  }
}

// Float and Double count as signed too, while Bool, the unsigned integers and every non-number do
// not.
bool isSignedCode(TypeCode code) {
  switch (code) {
    case TypeCode::Char:
    case TypeCode::Short:
    case TypeCode::Int:
    case TypeCode::Long:
    case TypeCode::LongLong:
    case TypeCode::Float:
    case TypeCode::Double: return true;
    default: return false;
  }
}

bool isFloatingCode(TypeCode code) { return code == TypeCode::Float || code == TypeCode::Double; }

bool isStructureCode(TypeCode code) {
  return code == TypeCode::Point || code == TypeCode::Size || code == TypeCode::Rect || code == TypeCode::Range ||
         code == TypeCode::LocationCoordinate;
}
