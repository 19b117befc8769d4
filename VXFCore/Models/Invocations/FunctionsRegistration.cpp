/*
 * Gives the invocation model its runtime faces. Each register function takes one class's runtime
 * object and adds properties, instance methods and class methods whose lambdas turn runtime values
 * (NSArray, id, NSInteger, class objects) into typed C++ calls and back. The helpers at the top do
 * the conversions: negative indices are refused, nulls become NSNull on the way out, element
 * classes are checked on the way in, and the searched-function list is carried both ways.
 * registerVXFCoreFunctions runs every registration once, fills the model hooks and the invocation
 * reader, and registers the classes last, after all their faces exist.
 */
#include "Models/Invocations/FunctionsRegistration.h"

#include "Foundation/NSMutableArray.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSString.h"
#include "Models/Invocations/AvailableMethodsHelper.h"
#include "Models/EventAction/EventActionParameterBlockMethodArgumentHandleValueHelper.h"
#include "Models/Invocations/VXConditionalInvocation.h"
#include "Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "Models/Invocations/VXForInvocation.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/Invocations/VXFunctionParameter.h"
#include "Models/Invocations/VXIfInvocation.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXModel/VXModelHooks.h"
#include "Models/VXVariable/VXVariable.h"
#include "Helpers/ClassObjects/ClassObjects.h"
#include "Runtime/ObjCRuntime.h"

namespace {

using Arguments = VXInvocation::Arguments;
using Descriptors = VXFunctionInterface::Arguments;

using ClassObjects::classArgument;
using ClassObjects::classObject;

// Only the lower bound is checked here; the upper bound is left to the called method. Without the
// check, -1 would convert to the largest size_t.
size_t indexArgument(NSInteger index) {
  if (index < 0) throw NSException(NSException::RangeError, "index " + std::to_string(index) + " is negative");
  return static_cast<size_t>(index);
}

/// A list as the runtime hands it out; a missing value travels as NSNull.
template <class T> Ref<NSArray> arrayOf(const std::vector<Ref<T>>& values) {
  std::vector<id> objects;
  objects.reserve(values.size());
  // A null entry becomes NSNull, so the array keeps its length and positions: {a, null, b} gives
  // three elements with NSNull in the middle.
  for (const auto& value : values) objects.push_back(value ? id(value) : id(NSNull::null()));
  return NSArray::arrayWithObjects(std::move(objects));
}

// nil gives an empty argument list; otherwise the elements pass through unchanged, NSNull
// included.
Arguments valuesOf(const Ref<NSArray>& array) { return array ? array->objects() : Arguments(); }

/// The elements of a list, each of class T; none gives an empty list.
template <class T> std::vector<Ref<T>> typedValuesOf(const Ref<NSArray>& array, const char* what) {
  std::vector<Ref<T>> values;
  // A nil array gives an empty list, so a setter handed nil clears its list.
  if (!array) return values;
  values.reserve(array->count());
  for (const id& element : *array) {
    auto value = cast<T>(element);
    // The first element of the wrong class throws InvalidArgument naming both classes, and nothing
    // is stored; an NSNull element fails this test as well.
    if (!value)
      throw NSException(NSException::InvalidArgument,
                        std::string(what) + " holds a " + element->className() + ", not a " + T::staticClass()->name());
    values.push_back(std::move(value));
  }
  return values;
}

std::optional<Descriptors> optionalDescriptors(const Ref<NSArray>& array) {
  // nil gives no list at all, while an empty array gives an empty list, so callees can tell "not
  // given" from "given empty".
  if (!array) return std::nullopt;
  return typedValuesOf<VXMethodArgument>(array, "functionArgumentsArray");
}

/// A walk for method invocations made by selector: the caller's list of
/// searched functions (texts) grows with the functions the walk searches.
template <class Walk> Ref<NSArray> nestedWithSearched(const Ref<NSMutableArray>& searched, Walk walk) {
  VXInvocation::SearchedFunctions searchedFunctions;
  if (searched)
    for (const id& uniqueId : *searched)
      if (auto text = cast<NSString>(uniqueId)) searchedFunctions.push_back(text->UTF8String());
  // The count before the walk marks where the walk's own additions begin.
  size_t known = searchedFunctions.size();
  VXInvocation::MethodInvocations found = walk(searchedFunctions);
  // Only the entries past the known count are appended, so the caller's array is not duplicated:
  // two strings in, one added by the walk, and the array grows by exactly one.
  if (searched)
    for (size_t i = known; i < searchedFunctions.size(); ++i)
      searched->addObject(NSString::stringWithUTF8String(searchedFunctions[i]));
  return arrayOf(found);
}

void registerInvocation() {
  using I = VXInvocation;
  ObjCClass* c = I::staticClass();
  // VXInvocation adopts InitWithBlock, so an initialiser may answer a different instance than the
  // receiver.
  c->addProtocol(objc::protocol("InitWithBlock"));
  c->addProperty("invocationObject", +[](I* self) { return self->invocationObject(); },
                 +[](I* self, id object) { self->setInvocationObject(std::move(object)); });
  c->addProperty("argumentsArray", +[](I* self) { return arrayOf(self->argumentsArray()); },
                 +[](I* self, Ref<NSArray> arguments) { self->setArgumentsArray(valuesOf(arguments)); });
  c->addInstanceMethod("returnValueVariable", +[](I* self) { return self->returnValueVariable(); });
  c->addProperty("evaluatedParentFunctionInvocationParameters",
                 +[](I* self) { return self->evaluatedParentFunctionInvocationParameters(); },
                 +[](I* self, Ref<VXEvaluatedFunctionInvocationParameters> parameters) {
                   self->setEvaluatedParentFunctionInvocationParameters(std::move(parameters));
                 });
  c->addProperty("returnedObject", +[](I* self) { return self->returnedObject(); },
                 +[](I* self, id object) { self->setReturnedObject(std::move(object)); });
  c->addInstanceMethod("initWithInvocationObject:argumentsArray:returnValueVariable:",
                       +[](I* self, id object, Ref<NSArray> arguments, Ref<VXVariable> returnValueVariable) {
                         // Each kind is made only through its own initialisers.
                         if (self->objcClass() != I::staticClass())
                           throw NSException(NSException::InvalidArgument,
                                             "initWithInvocationObject:argumentsArray:returnValueVariable: is not "
                                             "available on " + self->className());
                         return self->initWithInvocationObject(std::move(object), valuesOf(arguments),
                                                               std::move(returnValueVariable));
                       });
  c->addInstanceMethod("invoke", +[](I* self) { self->invoke(); });
  c->addInstanceMethod("invokeAndGetReturnedObject", +[](I* self) { return self->invokeAndGetReturnedObject(); });
  // The walk runs through nestedWithSearched, so the functions it searches are written back into
  // the caller's mutable array.
  c->addInstanceMethod("nestedMethodInvocationsWithSearchedFunctions:", +[](I* self, Ref<NSMutableArray> searched) {
    return nestedWithSearched(searched, [self](I::SearchedFunctions& functions) {
      return self->nestedMethodInvocations(functions);
    });
  });
  c->addInstanceMethod("updateArgumentsWithNewArgumentsArray:andOldMethodArgumentsArray:",
                       +[](I* self, Ref<NSArray> newArguments, Ref<NSArray> oldArguments) {
                         // Both lists must hold only VXMethodArgument; nil for either gives an
                         // empty list.
                         self->updateArguments(typedValuesOf<VXMethodArgument>(newArguments, "the new arguments"),
                                               typedValuesOf<VXMethodArgument>(oldArguments, "the old arguments"));
                       });
  c->addInstanceMethod("setArgumentObject:atIndex:", +[](I* self, id object, NSInteger index) {
    // A negative index throws RangeError before setArgumentObject runs.
    self->setArgumentObject(std::move(object), indexArgument(index));
  });
}

void registerEvaluatedParameters() {
  using P = VXEvaluatedFunctionInvocationParameters;
  ObjCClass* c = P::staticClass();
  // Adopting this protocol lets the runtime treat call frames as holders of an object unique-id
  // indexer.
  c->addProtocol(objc::protocol("HasObjectUniqueIdIndexerProtocol"));
  c->addInstanceMethod("objectUniqueIdIndexer", +[](P* self) { return self->objectUniqueIdIndexer(); });
  c->addInstanceMethod("invocationObject", +[](P* self) { return self->invocationObject(); });
  c->addInstanceMethod("argumentsArray", +[](P* self) { return arrayOf(self->argumentsArray()); });
  c->addInstanceMethod("initWithFunctionInvocation:", +[](P* self, Ref<VXInvocation> functionInvocation) {
    // A missing invocation stops the program instead of throwing, because the C++ initialiser
    // takes a reference and cannot accept none.
    if (!functionInvocation) fatalError("initWithFunctionInvocation: without a function invocation");
    return self->initWithFunctionInvocation(*functionInvocation);
  });
  c->addInstanceMethod("initWithInvocationObject:argumentsArray:", +[](P* self, id object, Ref<NSArray> arguments) {
    return self->initWithInvocationObject(std::move(object), valuesOf(arguments));
  });
  c->addInstanceMethod("evaluatedObjectForFunctionParameter:", +[](P* self, Ref<VXFunctionParameter> parameter) {
    // Same as above: the parameter is dereferenced, so nil is fatal rather than an exception.
    if (!parameter) fatalError("evaluatedObjectForFunctionParameter: without a function parameter");
    return self->evaluatedObjectForFunctionParameter(*parameter);
  });
}

void registerFunctionInterface() {
  using F = VXFunctionInterface;
  ObjCClass* c = F::staticClass();
  // The C++ class pointer is turned into a runtime class value with classObject before it is
  // returned.
  c->addInstanceMethod("objectClass", +[](F* self) { return classObject(self->objectClass()); });
  c->addProperty("functionName", +[](F* self) { return self->functionName(); },
                 +[](F* self, std::string name) { self->setFunctionName(std::move(name)); });
  c->addProperty("functionArgumentsArray", +[](F* self) { return arrayOf(self->functionArgumentsArray()); },
                 +[](F* self, Ref<NSArray> arguments) {
                   // Every element must be a VXMethodArgument, or the setter throws and the old
                   // list is kept.
                   self->setFunctionArgumentsArray(typedValuesOf<VXMethodArgument>(arguments, "functionArgumentsArray"));
                 });
  c->addProperty("returnFunctionArgument", +[](F* self) { return self->returnFunctionArgument(); },
                 +[](F* self, Ref<VXMethodArgument> argument) { self->setReturnFunctionArgument(std::move(argument)); });
  c->addInstanceMethod("initWithClass:andName:", +[](F* self, id cls, std::string name) {
    // classArgument turns the runtime class value back into a class pointer for the C++
    // initialiser.
    return self->initWithClass(classArgument(cls), std::move(name));
  });
  c->addInstanceMethod("initWithClass:andName:andFunctionArgumentsArray:andReturnFunctionArgument:",
                       +[](F* self, id cls, std::string name, Ref<NSArray> arguments, Ref<VXMethodArgument> result) {
                         // A nil arguments array reaches initWithClass as no list, not as an empty
                         // one.
                         return self->initWithClass(classArgument(cls), std::move(name), optionalDescriptors(arguments),
                                                    std::move(result));
                       });
}

void registerFunction() {
  using F = VXFunction;
  ObjCClass* c = F::staticClass();
  c->addProperty("hasBeenInvoked", +[](F* self) { return self->hasBeenInvoked(); },
                 +[](F* self, bool invoked) { self->setHasBeenInvoked(invoked); });
  c->addProperty("invocationsArray", +[](F* self) { return arrayOf(self->invocationsArray()); },
                 +[](F* self, Ref<NSArray> invocations) {
                   self->setInvocationsArray(typedValuesOf<VXInvocation>(invocations, "invocationsArray"));
                 });
  c->addProperty("variablesArray", +[](F* self) { return arrayOf(self->variablesArray()); },
                 +[](F* self, Ref<NSArray> variables) {
                   self->setVariablesArray(typedValuesOf<VXVariable>(variables, "variablesArray"));
                 });
  // The runtime selector begins "initWith:" while the C++ method is initWithClass; callers use the
  // selector exactly as written.
  c->addInstanceMethod("initWith:andName:andFunctionArgumentsArray:",
                       +[](F* self, id cls, std::string name, Ref<NSArray> arguments) {
                         return self->initWithClass(classArgument(cls), std::move(name), optionalDescriptors(arguments));
                       });
  c->addInstanceMethod("initWith:andName:andReturnFunctionArgument:",
                       +[](F* self, id cls, std::string name, Ref<VXMethodArgument> result) {
                         // No argument list is passed (nullopt), only the return argument.
                         return self->initWithClass(classArgument(cls), std::move(name), std::nullopt, std::move(result));
                       });
  c->addClassMethod("functionWithClass:andName:", +[](id cls, std::string name) {
    return F::functionWithClass(classArgument(cls), std::move(name));
  });
  c->addClassMethod("functionWithClass:andName:andReturnFunctionArgument:",
                    +[](id cls, std::string name, Ref<VXMethodArgument> result) {
                      return F::functionWithClass(classArgument(cls), std::move(name), std::nullopt, std::move(result));
                    });
  c->addClassMethod("functionWithClass:andName:andFunctionArgumentsArray:",
                    +[](id cls, std::string name, Ref<NSArray> arguments) {
                      return F::functionWithClass(classArgument(cls), std::move(name), optionalDescriptors(arguments));
                    });
  c->addClassMethod("functionWithClass:andName:andFunctionArgumentsArray:andReturnFunctionArgument:",
                    +[](id cls, std::string name, Ref<NSArray> arguments, Ref<VXMethodArgument> result) {
                      return F::functionWithClass(classArgument(cls), std::move(name), optionalDescriptors(arguments),
                                                  std::move(result));
                    });
  // Null entries in the result come back as NSNull.
  c->addInstanceMethod("nestedMethodInvocations", +[](F* self) { return arrayOf(self->nestedMethodInvocations()); });
  c->addInstanceMethod("addInvocation:", +[](F* self, Ref<VXInvocation> invocation) {
    self->addInvocation(std::move(invocation));
  });
  c->addInstanceMethod("insertInvocation:atIndex:", +[](F* self, Ref<VXInvocation> invocation, NSInteger index) {
    // Only negative indices are caught here; an index past the end is left to insertInvocation.
    self->insertInvocation(std::move(invocation), indexArgument(index));
  });
  c->addInstanceMethod("moveInvocationFromIndex:toIndex:", +[](F* self, NSInteger from, NSInteger to) {
    // Both indices are converted before moveInvocation is called, so a negative value in either
    // position throws and nothing moves.
    self->moveInvocation(indexArgument(from), indexArgument(to));
  });
  c->addInstanceMethod("removeInvocationAtIndex:",
                       +[](F* self, NSInteger index) { self->removeInvocation(indexArgument(index)); });
  c->addInstanceMethod("removeAllInvocations", +[](F* self) { self->removeAllInvocations(); });
  c->addInstanceMethod("replaceInvocationAtIndex:withInvocation:",
                       +[](F* self, NSInteger index, Ref<VXInvocation> invocation) {
                         self->replaceInvocation(indexArgument(index), std::move(invocation));
                       });
  c->addInstanceMethod("addVariable:", +[](F* self, Ref<VXVariable> variable) { self->addVariable(std::move(variable)); });
  c->addInstanceMethod("generateNewVariableWithClass:",
                       +[](F* self, id cls) { return self->generateNewVariable(classArgument(cls)); });
  c->addInstanceMethod("removeVariable:", +[](F* self, Ref<VXVariable> variable) {
    // A nil variable is ignored without error, unlike the fatal nil checks of the call frame.
    if (variable) self->removeVariable(*variable);
  });
  // getReturnVariable is passed straight through; nothing is converted.
  c->addInstanceMethod("getReturnVariable", +[](F* self) { return self->getReturnVariable(); });
}

void registerFunctionInvocation() {
  using F = VXFunctionInvocation;
  ObjCClass* c = F::staticClass();
  // The property exposes the invocation's VXFunction with a plain getter and setter.
  c->addProperty("function", +[](F* self) { return self->function(); },
                 +[](F* self, Ref<VXFunction> function) { self->setFunction(std::move(function)); });
  c->addInstanceMethod("functionUniqueId", +[](F* self) { return self->functionUniqueId(); });
  c->addInstanceMethod("initWithObject:andFunction:andArgumentsArray:andReturnValueVariable:",
                       +[](F* self, id object, Ref<VXFunction> function, Ref<NSArray> arguments, Ref<VXVariable> variable) {
                         // The argument list is taken as is, so NSNull entries stay NSNull.
                         return self->initWithObject(std::move(object), std::move(function), valuesOf(arguments),
                                                     std::move(variable));
                       });
  c->addInstanceMethod("initWithObject:andFunction:andArgument:andReturnValueVariable:",
                       +[](F* self, id object, Ref<VXFunction> function, id argument, Ref<VXVariable> variable) {
                         return self->initWithObjectAndArgument(std::move(object), std::move(function),
                                                                std::move(argument), std::move(variable));
                       });
  c->addInstanceMethod("initWithObject:andFunctionUniqueId:andArgumentsArray:andReturnValueVariable:",
                       +[](F* self, id object, std::string uniqueId, Ref<NSArray> arguments, Ref<VXVariable> variable) {
                         // This form names the function by its unique id instead of passing the
                         // function object.
                         return self->initWithObject(std::move(object), std::move(uniqueId), valuesOf(arguments),
                                                     std::move(variable));
                       });
  c->addClassMethod("functionInvocationWithObject:andFunction:", +[](id object, Ref<VXFunction> function) {
    return F::functionInvocationWithObject(std::move(object), std::move(function));
  });
  c->addClassMethod("functionInvocationWithObject:andFunction:andArgumentsArray:",
                    +[](id object, Ref<VXFunction> function, Ref<NSArray> arguments) {
                      return F::functionInvocationWithObject(std::move(object), std::move(function), valuesOf(arguments));
                    });
  c->addClassMethod("functionInvocationWithObject:andFunction:andReturnValueVariable:",
                    +[](id object, Ref<VXFunction> function, Ref<VXVariable> variable) {
                      // The braces pass an empty argument list so the return variable can follow.
                      return F::functionInvocationWithObject(std::move(object), std::move(function), {},
                                                             std::move(variable));
                    });
  c->addClassMethod("functionInvocationWithObject:andFunction:andArgumentsArray:andReturnValueVariable:",
                    +[](id object, Ref<VXFunction> function, Ref<NSArray> arguments, Ref<VXVariable> variable) {
                      return F::functionInvocationWithObject(std::move(object), std::move(function), valuesOf(arguments),
                                                             std::move(variable));
                    });
  c->addClassMethod("functionInvocationWithObject:andFunction:andArgument:",
                    +[](id object, Ref<VXFunction> function, id argument) {
                      // A single argument is passed as one id, not wrapped in an array.
                      return F::functionInvocationWithObjectAndArgument(std::move(object), std::move(function),
                                                                        std::move(argument));
                    });
  c->addClassMethod("functionInvocationWithObject:andFunction:andArgument:andReturnValueVariable:",
                    +[](id object, Ref<VXFunction> function, id argument, Ref<VXVariable> variable) {
                      return F::functionInvocationWithObjectAndArgument(std::move(object), std::move(function),
                                                                        std::move(argument), std::move(variable));
                    });
}

void fillModelHooks() {
  // The hooks are shared, so these closures serve every model that reads them.
  VXModelHooks& hooks = VXModelHooks::shared();
  hooks.makeFunctionInterface = [](ObjCClass* objectClass, const std::string& functionName, const Descriptors& arguments,
                                   const Ref<VXMethodArgument>& returnArgument) -> id {
    // Interfaces are built through the class factory with the given class, name, argument
    // descriptors and return argument.
    return VXFunctionInterface::interfaceWithClass(objectClass, functionName, arguments, returnArgument);
  };
  hooks.functionInterfaceWithJSONDictionary = [](const Ref<NSDictionary>& jsonDictionary) -> id {
    // A fresh VXFunctionInterface is created and initialised from the dictionary; the result of
    // the initialiser is returned.
    return std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(jsonDictionary);
  };
  hooks.invokeFunction = [](const Ref<VXModel>& object, const Ref<VXObject>& function, const id& argument) {
    auto userFunction = cast<VXFunction>(function);
    // Only a VXFunction can be run; any other object is fatal, and the message names its class or
    // "none" when the function is null.
    if (!userFunction) fatalError("Only a VXFunction can be run, not " + (function ? function->className() : "none"));
    // The invocation is built with the single argument and invoked at once; the returned
    // invocation is not kept.
    VXFunctionInvocation::functionInvocationWithObjectAndArgument(object, std::move(userFunction), argument)->invoke();
  };
}

/// The invocation of the kind the dictionary names, answered in place of
/// `receiver`, whose class it must belong to.
Ref<VXInvocation> readInvocation(const VXInvocation& receiver, const Ref<NSDictionary>& json,
                                 const VXInvocation::Variables& variables) {
  // The factory picks the kind from the dictionary, not from the receiver's class.
  Ref<VXInvocation> invocation = VXInvocation::invocation(json, variables);
  // With a VXInvocation receiver any kind passes; with a VXIfInvocation receiver only an
  // if-invocation or a subclass of it is accepted, and anything else is fatal.
  if (!invocation->isKindOfClass(receiver.objcClass()))
    fatalError("A " + invocation->className() + " was read where a " + receiver.className() + " was expected");
  return invocation;
}

void registerInvocationArchive() {
  using I = VXInvocation;
  ObjCClass* c = I::staticClass();
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  // Encoding is left to the instance's own jsonDictionary.
  c->addInstanceMethod("JSONDictionary", +[](I* self) { return self->jsonDictionary(); });
  c->addInstanceMethod("initWithJSONDictionary:andVariablesArray:",
                       +[](I* self, Ref<NSDictionary> json, Ref<NSArray> variables) {
                         // Variables must all be VXVariable; nil gives an empty list.
                         return readInvocation(*self, json, typedValuesOf<VXVariable>(variables, "variablesArray"));
                       });
  // Without a variables array the reader gets an empty list.
  c->addInstanceMethod("initWithJSONDictionary:", +[](I* self, Ref<NSDictionary> json) { return readInvocation(*self, json, {}); });
  // The static reader points at the same factory readInvocation uses, so decoding from C++ and
  // from the runtime picks kinds the same way.
  VXInvocation::jsonReader = &VXInvocation::invocation;
}

void registerConditionalInvocation() {
  using B = VXConditionalInvocation;
  ObjCClass* c = B::staticClass();
  c->addInstanceMethod("conditionInvocation", +[](B* self) { return self->conditionInvocation(); });
  c->addInstanceMethod("successInvocationsArray", +[](B* self) { return arrayOf(self->successInvocationsArray()); });
  c->addProperty("evaluatedParentFunctionInvocationParameters",
                 +[](B* self) { return self->evaluatedParentFunctionInvocationParameters(); },
                 +[](B* self, Ref<VXEvaluatedFunctionInvocationParameters> parameters) {
                   self->setEvaluatedParentFunctionInvocationParameters(std::move(parameters));
                 });
  // The statements must all be VXInvocation; the condition is passed as given, nil included.
  c->addInstanceMethod("initWithConditionInvocation:andSuccessInvocationsArray:",
                       +[](B* self, Ref<VXInvocation> condition, Ref<NSArray> statements) {
                         return self->initWithConditionInvocation(
                             std::move(condition), typedValuesOf<VXInvocation>(statements, "successInvocationsArray"));
                       });
  // VXConditionalInvocation is read by its own initialiser, not through readInvocation.
  c->addInstanceMethod("initWithJSONDictionary:andVariablesArray:",
                       +[](B* self, Ref<NSDictionary> json, Ref<NSArray> variables) {
                         return self->initWithJSONDictionary(json, typedValuesOf<VXVariable>(variables, "variablesArray"));
                       });
  c->addInstanceMethod("JSONDictionary", +[](B* self) { return self->jsonDictionary(); });
  c->addInstanceMethod("invoke", +[](B* self) { return self->invoke(); });
  c->addInstanceMethod("invokeSuccessInvocations", +[](B* self) { self->invokeSuccessInvocations(); });
  // Like the base walk, the searched functions found here are written back into the caller's
  // mutable array.
  c->addInstanceMethod("nestedMethodInvocationsWithSearchedFunctions:", +[](B* self, Ref<NSMutableArray> searched) {
    return nestedWithSearched(searched, [self](VXInvocation::SearchedFunctions& functions) {
      return self->nestedMethodInvocations(functions);
    });
  });
}

void registerIfInvocation() {
  using F = VXIfInvocation;
  ObjCClass* c = F::staticClass();
  c->addInstanceMethod("conditionalInvocationsArray", +[](F* self) { return arrayOf(self->conditionalInvocationsArray()); });
  c->addInstanceMethod("elseInvocationsArray", +[](F* self) {
    // A missing else list answers nil, while an empty one answers an empty array, so the two stay
    // distinct.
    return self->elseInvocationsArray() ? arrayOf(*self->elseInvocationsArray()) : nullptr;
  });
  c->addInstanceMethod("initWithInvocationObject:andConditionalInvocationsArray:andElseInvocationsArray:",
                       +[](F* self, id object, Ref<NSArray> branches, Ref<NSArray> elseStatements) {
                         std::optional<F::Invocations> elseList;
                         // An else list is built only when one is given; nil leaves it absent
                         // instead of empty.
                         if (elseStatements) elseList = typedValuesOf<VXInvocation>(elseStatements, "elseInvocationsArray");
                         return self->initWithInvocationObject(
                             std::move(object),
                             typedValuesOf<VXConditionalInvocation>(branches, "conditionalInvocationsArray"),
                             std::move(elseList));
                       });
  // The zone argument is ignored; copy does the work.
  c->addInstanceMethod("copyWithZone:", +[](F* self, id) { return self->copy(); });
}

void registerForInvocation() {
  using F = VXForInvocation;
  ObjCClass* c = F::staticClass();
  c->addInstanceMethod(
      "initWithInvocationObject:andArray:andElementVariable:andIndexVariable:andArchivedInvocationDictsArray:"
      "andVariablesArray:",
      +[](F* self, id object, id array, Ref<VXVariable> element, Ref<VXVariable> index, Ref<NSArray> body,
          Ref<NSArray> variables) {
        // Each archived body entry must be an NSDictionary and each variable a VXVariable; either
        // list may be nil and then becomes empty.
        return self->initWithInvocationObject(std::move(object), std::move(array), std::move(element), std::move(index),
                                              typedValuesOf<NSDictionary>(body, "archivedInvocationDictsArray"),
                                              typedValuesOf<VXVariable>(variables, "variablesArray"));
      });
  // Null entries come back as NSNull.
  c->addInstanceMethod("invocationsArray", +[](F* self) { return arrayOf(self->invocationsArray()); });
  c->addInstanceMethod("copyWithZone:", +[](F* self, id) { return self->copy(); });
}

void registerAvailableMethodsHelper() {
  using H = AvailableMethodsHelper;
  ObjCClass* c = H::staticClass();
  // init does no setup and answers the receiver itself.
  c->addInstanceMethod("init", +[](H* self) { return self->selfRef(); });
  c->addInstanceMethod("classNamesWithMethodsArray", +[](H* self) {
    std::vector<id> names;
    // Each std::string becomes an NSString, in the table's fixed order.
    for (const std::string& name : self->classNamesWithMethodsArray()) names.push_back(NSString::stringWithUTF8String(name));
    return NSArray::arrayWithObjects(std::move(names));
  });
  c->addInstanceMethod("numberOfClassesWithMethods", +[](H* self) { return self->numberOfClassesWithMethods(); });
  c->addInstanceMethod("classWithMethodsAtIndex:",
                       +[](H* self, NSInteger index) { return classObject(self->classWithMethods(index)); });
  c->addInstanceMethod("numberOfMethodsForClass:",
                       +[](H* self, id cls) { return self->numberOfMethods(classArgument(cls)); });
  c->addInstanceMethod("methodAtIndex:forClass:",
                       +[](H* self, NSInteger index, id cls) { return self->method(index, classArgument(cls)); });
}

void registerBlockValueHandler() {
  using H = EventActionParameterBlockMethodArgumentHandleValueHelper;
  ObjCClass* c = H::staticClass();
  c->addClassMethod("handleValueWithEventActionParameter:value:model:",
                    +[](id parameter, id value, Ref<VXModel> model) { H::handleValue(parameter, value, model); });
  // This class method is registered from a member pointer directly, without a wrapping lambda.
  c->addClassMethod("method_handleValue", &H::method_handleValue);
}

}  // namespace

void registerVXFCoreFunctions() {
  // The static is initialised by the lambda exactly once, even with concurrent callers, so later
  // calls do nothing.
  static const bool done = [] {
    registerInvocation();
    registerEvaluatedParameters();
    registerFunctionInterface();
    registerFunction();
    registerFunctionInvocation();
    // The hooks are filled after the function classes have their faces and before the archive
    // support is added.
    fillModelHooks();
    // This adds to VXInvocation's class a second time, after registerInvocation has already given
    // it its base face.
    registerInvocationArchive();
    registerConditionalInvocation();
    registerIfInvocation();
    registerForInvocation();
    registerAvailableMethodsHelper();
    registerBlockValueHandler();
    // The classes are registered only after every face above has been added to them.
    objc::registerClasses<VXInvocation, VXEvaluatedFunctionInvocationParameters, VXFunctionInterface, VXFunction,
                          VXFunctionInvocation, VXConditionalInvocation, VXIfInvocation, VXForInvocation,
                          AvailableMethodsHelper, EventActionParameterBlockMethodArgumentHandleValueHelper>();
    return true;
  }();
  (void)done;
}
