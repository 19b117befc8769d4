/*
 * Reads and writes a variable's JSON: its type as a model unique id, a class name or a list
 * element class, plus its initial value.
 */
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

ObjCClass* classNamed(const std::string& name) {
  ObjCClass* cls = NSClassFromStringVexluneSafe(name);
  if (!cls) fatalError("VXVariable of unknown class \"" + name + "\"");
  return cls;
}

}  // namespace

id VXVariable::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Clearing first means a reread keeps nothing from earlier state, the binder and delegate
  // included.
  clearFields();
  if (jsonDictionary) {
    if (const std::string* modelUniqueId = JSONRead::text(*jsonDictionary, "vxObjectUniqueId")) {
      vxObjectUniqueId_ = *modelUniqueId;
      variableClass_ = classForModelUniqueId(*modelUniqueId);
    } else if (const std::string* className = JSONRead::text(*jsonDictionary, "variableClass")) {
      variableClass_ = classNamed(*className);
    }
    // Read after the other keys so it overrides them: {vxObjectUniqueId X, arrayClass Y} gives a
    // list of Y that keeps X.
    if (const std::string* className = JSONRead::text(*jsonDictionary, "arrayClass")) {
      variableClass_ = NSMutableArray::staticClass();
      arrayClass_ = classNamed(*className);
    }
  }
  VXObject::initWithJSONDictionary(jsonDictionary);
  // Stored as it is: nothing is converted or told.
  if (id initValue = jsonDictionary->objectForKey("initValue")) setStoredValue(std::move(initValue));
  return self();
}

Ref<NSMutableDictionary> VXVariable::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXObject::jsonDictionary();
  // A model id is written first. Otherwise a list variable writes only arrayClass, not its
  // NSMutableArray variable class, and any other variable must have a class.
  if (vxObjectUniqueId_) {
    json->setObject(NSString::stringWithUTF8String(*vxObjectUniqueId_), "vxObjectUniqueId");
  } else if (!arrayClass_) {
    if (!variableClass_) fatalError("Cannot write the variable " + uniqueId() + ", which has no class");
    json->setObject(NSString::stringWithUTF8String(variableClass_->name()), "variableClass");
  }
  if (arrayClass_) json->setObject(NSString::stringWithUTF8String(arrayClass_->name()), "arrayClass");
  // value() may box a stored number or, while the application runs, make an empty list, which the
  // check below leaves unwritten.
  id initValue = value();
  if (!initValue) return json;
  if (!arrayClass_) {
    json->setObject(std::move(initValue), "initValue");
  } else if (auto list = cast<NSArray>(initValue); list && !list->empty()) {
    json->setObject(std::move(initValue), "initValue");
  }
  return json;
}
