/*
 * Implements the boolean operations that user functions call as class methods. boolCompare first
 * maps absent objects to the null object. It settles EQ and NEQ through null checks, then value
 * equality for numbers or isEqual for other objects. It settles the ordering operations through
 * orderOf. AND, OR and NOT read numbers through truthValue, and unknown operation names end in
 * fatalError.
 */
#include "VXFCore/Models/Values/BooleanNumber.h"

#include <cmath>

#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Values/NumberInitialisers.h"

namespace {

enum class Order { Before, Same, After, None };

// Maps a three-way comparison result to an order; for example, -1 gives Before and 0 gives Same.
Order orderFromResult(long long result) {
  return result < 0 ? Order::Before : (result > 0 ? Order::After : Order::Same);
}

/// Numbers order by value, texts by plain comparison; nothing else has an
/// order. NaN is ordered with nothing (not even equal to itself).
Order orderOf(const id& first, const id& second) {
  auto firstNumber = cast<NSNumber>(first);
  auto secondNumber = cast<NSNumber>(second);
  if (firstNumber && secondNumber) {
    // A NaN on either side makes the pair unordered, so EQ between NaNs is false and LT and GT are
    // false.
    if (std::isnan(firstNumber->doubleValue()) || std::isnan(secondNumber->doubleValue())) return Order::None;
    return orderFromResult(firstNumber->compare(*secondNumber));
  }
  auto firstText = cast<NSString>(first);
  auto secondText = cast<NSString>(second);
  // Texts compare through the second text's UTF-8 form.
  if (firstText && secondText) return orderFromResult(firstText->compare(secondText->UTF8String()));
  return Order::None;
}

// A missing number counts as false.
bool truthValue(const Ref<NSNumber>& number) { return number && number->boolValue(); }

}  // namespace

bool BooleanNumber::boolCompare(id first, id second, const std::string& compareOperation) {
  // Replacing an absent object with the null object lets the null checks below cover both cases
  // alike.
  if (!first) first = NSNull::null();
  if (!second) second = NSNull::null();
  bool isEQ = compareOperation == "EQ";
  bool isNEQ = compareOperation == "NEQ";
  // A null side settles only EQ and NEQ here. For LT, GT, LTE and GTE it falls through to orderOf,
  // which gives None. So null LTE 5 is true, because None is not After, while null LT 5 is false.
  if (NSNull::isNull(first)) {
    if (isEQ) return NSNull::isNull(second);
    if (isNEQ) return !NSNull::isNull(second);
  } else if (NSNull::isNull(second)) {
    if (isEQ) return false;
    if (isNEQ) return true;
  } else if (isEQ || isNEQ) {
    // Two numbers are equal by value through orderOf, so 1 and 1.0 are equal. Any other pair, such
    // as a number and a text, uses isEqual.
    bool equal = cast<NSNumber>(first) && cast<NSNumber>(second) ? orderOf(first, second) == Order::Same
                                                                 : first->isEqual(second);
    return isEQ ? equal : !equal;
  }
  Order order = orderOf(first, second);
  if (compareOperation == "LT") return order == Order::Before;
  if (compareOperation == "GT") return order == Order::After;
  // LTE and GTE are written as "not the opposite order", so an unordered pair, such as a number
  // against a text, satisfies both.
  if (compareOperation == "LTE") return order != Order::After;
  if (compareOperation == "GTE") return order != Order::Before;
  // Only a name outside the six operations reaches this line.
  fatalError("Cannot compare: " + first->description() + " " + second->description() + " " + compareOperation);
}

bool BooleanNumber::boolLogicOperation(const Ref<NSNumber>& first, const Ref<NSNumber>& second,
                                       const std::string& logicOperation) {
  // The `&&` and `||` skip the second truth value whenever the first settles the result.
  if (logicOperation == "AND") return truthValue(first) && truthValue(second);
  if (logicOperation == "OR") return truthValue(first) || truthValue(second);
  fatalError("Not supported logic operation " + logicOperation);
}

bool BooleanNumber::boolNot(const Ref<NSNumber>& value) { return !truthValue(value); }

bool BooleanNumber::boolConstant(const std::string& constant) {
  if (constant == "TRUE") return true;
  if (constant == "FALSE") return false;
  fatalError("Not supported constant " + constant);
}

void BooleanNumber::declareRuntimeFace(VXClassDeclaration<BooleanNumber>& d) {
  using A = VXMethodArgument;
  const auto number = A::notNullNSNumberClass();
  const auto text = A::notNullNSStringClass();
  declareNumberInitialisers<BooleanNumber>(d);
  d.listsSuperclassEntriesFirst();
  // Both compared objects may be absent; the operation name is required text.
  d.classMethod("boolCompareWithFirstObject:secondObject:compareOperation:", &BooleanNumber::boolCompare)
      .described("method_bool_compare",
                 {A::nullableClassMethodArgument(NSObject::staticClass()),
                  A::nullableClassMethodArgument(NSObject::staticClass()), text},
                 A::notNullBool());
  d.classMethod("boolLogicOperationWithFirstBool:secondBool:logicOperation:", &BooleanNumber::boolLogicOperation)
      .described("method_bool_logicOperation", {number, number, text}, A::notNullBool());
  d.classMethod("boolNotWithBool:", &BooleanNumber::boolNot).described("method_bool_not", {number}, A::notNullBool());
  d.classMethod("boolConstantWithConstant:", &BooleanNumber::boolConstant)
      .described("method_bool_constant", {text}, A::notNullBool());
  d.classMethod("boolIsNullWithObj:", &BooleanNumber::boolIsNull)
      .described("method_bool_isNull", {A::notNullClassMethodArgument(NSObject::staticClass())}, A::notNullBool());
}
