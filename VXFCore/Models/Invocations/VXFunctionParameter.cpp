/*
 * Implements the parameter reference as a single integer index. The index is written to and read
 * from {"parameterIndex": n}, and equality and hash are both taken from it alone, so equal
 * references hash alike.
 */
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Errors.h"

Ref<VXFunctionParameter> VXFunctionParameter::initWithIndex(NSInteger index) {
  // Any integer is accepted; nothing checks it against the call's arguments.
  parameterIndex_ = index;
  return selfRef();
}

Ref<VXFunctionParameter> VXFunctionParameter::functionParameterWithIndex(NSInteger index) {
  return std::make_shared<VXFunctionParameter>()->initWithIndex(index);
}

Ref<VXFunctionParameter> VXFunctionParameter::forSelf() { return functionParameterWithIndex(VXFunctionParameterSelf); }

id VXFunctionParameter::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A null dictionary, a missing key or a non-number value all leave index null and stop below.
  auto index = jsonDictionary ? cast<NSNumber>(jsonDictionary->objectForKey("parameterIndex")) : nullptr;
  // A boolean number is refused too, so {"parameterIndex": true} stops instead of reading as index
  // 1.
  if (!index || index->isBoolean()) fatalError("VXFunctionParameter JSON without a numeric parameterIndex");
  return initWithIndex(index->integerValue());
}

Ref<VXFunctionParameter> VXFunctionParameter::functionParameterWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary) {
  // The cast holds because initWithIndex answers this same VXFunctionParameter.
  return std::static_pointer_cast<VXFunctionParameter>(
      std::make_shared<VXFunctionParameter>()->initWithJSONDictionary(jsonDictionary));
}

Ref<NSMutableDictionary> VXFunctionParameter::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSNumber::numberWithInteger(parameterIndex_), "parameterIndex");
  return json;
}

bool VXFunctionParameter::isEqual(const NSObject* other) const {
  // Any object the dynamic cast accepts as a VXFunctionParameter counts when its index matches.
  auto that = dynamic_cast<const VXFunctionParameter*>(other);
  return that && that->parameterIndex_ == parameterIndex_;
}

size_t VXFunctionParameter::hash() const { return std::hash<NSInteger>()(parameterIndex_); }
