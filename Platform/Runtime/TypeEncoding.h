#pragma once
// Type encodings of method arguments and results, one letter a type as the
// platform spells them: @ object, i int, s short, l long, q long long,
// I S L Q their unsigned forms, B bool, c char, C unsigned char, d double,
// f float, v void, and "@?" for a block. The structures are spelled as the
// platform spells them: "{CGPoint=dd}", "{CGSize=dd}",
// "{CGRect={CGPoint=dd}{CGSize=dd}}" and "{_NSRange=QQ}".
#include <string>
#include <string_view>
#include <type_traits>

#include "Platform/Runtime/Ref.h"

enum class TypeCode : char {
  Void = 'v',
  Object = '@',
  Block = '?',  // spelled "@?" in encodings
  Selector = ':',
  Bool = 'B',
  Char = 'c',
  UChar = 'C',
  Short = 's',
  UShort = 'S',
  Int = 'i',
  UInt = 'I',
  Long = 'l',
  ULong = 'L',
  LongLong = 'q',
  ULongLong = 'Q',
  Float = 'f',
  Double = 'd',
  // Structures; their letters are this runtime's own, never in an encoding.
  Point = 'P',
  Size = 'Z',
  Rect = 'R',
  Range = 'N',
  LocationCoordinate = 'K',
};

/// The text form of one type code ("@?" for a block, one letter otherwise).
std::string_view encodingText(TypeCode code);

/// Reads one type code at `pos` of an encoding text and moves past it.
/// Answers false at the end or on a letter the runtime does not know.
bool readTypeCode(std::string_view text, size_t& pos, TypeCode& out);

bool isIntegerCode(TypeCode code);
bool isSignedCode(TypeCode code);
bool isFloatingCode(TypeCode code);
bool isStructureCode(TypeCode code);
