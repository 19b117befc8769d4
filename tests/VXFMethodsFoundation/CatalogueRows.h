#pragma once
// A provider's catalogue as one line per entry, so a test compares a whole
// catalogue with a table:
//   "+encodeToBase64:(NSString? input) -> NSString 'Encode Text to Base64'"
// "+" is a class method and "-" an instance method (as the interpreter
// decides: the class object answers the selector); each argument and the
// result show their class or kind ("int", "bool", "float", a list as
// "[NSString]", a block as "block Name(inputs)"), "?" when it may be none,
// then its name; the display text ends the line.
#include <string>
#include <vector>

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

namespace catalogue_rows {

inline std::string argumentText(const Ref<VXMethodArgument>& argument) {
  std::string text;
  switch (argument->type()) {
    case VXMethodArgumentTypeInteger: text = "int"; break;
    case VXMethodArgumentTypeBool: text = "bool"; break;
    case VXMethodArgumentTypeFloat: text = "float"; break;
    case VXMethodArgumentTypeBlock: {
      auto interface = cast<VXBlockMethodArgument>(argument)->blockFuncInterface();
      text = "block " + interface->functionName() + "(";
      const auto& inputs = interface->functionArgumentsArray();
      for (size_t i = 0; i < inputs.size(); ++i) text += (i ? ", " : "") + argumentText(inputs[i]);
      text += ")";
      break;
    }
    default:
      text = argument->arrayClass() ? "[" + argument->arrayClass()->name() + "]"
                                    : (argument->argumentClass() ? argument->argumentClass()->name() : "?class");
  }
  if (argument->canBeNil()) text += "?";
  if (argument->name()) text += " " + *argument->name();
  return text;
}

inline std::string rowText(const Ref<VXMethod>& method) {
  std::string text = (method->isClassMethod() ? "+" : "-") + method->selector() + "(";
  const auto& arguments = method->methodArgumentsArray();
  for (size_t i = 0; i < arguments.size(); ++i) text += (i ? ", " : "") + argumentText(arguments[i]);
  text += ")";
  if (method->returnMethodArgument()) text += " -> " + argumentText(method->returnMethodArgument());
  if (method->customDisplaySelector()) text += " '" + *method->customDisplaySelector() + "'";
  return text;
}

/// The rows of the catalogue of the class with that runtime name, in
/// catalogue order; each entry's identifier must be the name, "|" and its
/// selector. Empty when the class is missing or offers none.
inline std::vector<std::string> rowsOf(const std::string& className) {
  std::vector<std::string> rows;
  ObjCClass* cls = NSClassFromStringVexluneSafe(className);
  if (!cls || !AvailableMethodsProtocol::conforms(cls)) return rows;
  for (const auto& method : AvailableMethodsProtocol::availableMethods(cls)) {
    if (method->methodUniqueIdentifier() != className + "|" + method->selector())
      rows.push_back("bad identifier: " + method->methodUniqueIdentifier());
    rows.push_back(rowText(method));
  }
  return rows;
}

}  // namespace catalogue_rows
