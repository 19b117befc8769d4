#pragma once
// The user-facing type names of the three descriptions of a value slot's
// type: a method argument, a variable and a type descriptor. Each is an
// attributed string without attributes, built by
// ClassTypeDisplayableNameHelper from the description's own type fields.
//
// Method arguments and variables answer the runtime property
// "classTypeDisplayableName" (so a subclass that overrides it through the
// runtime answers here too); type descriptors are named directly.
//
// Names of app models go through the object-name cache and share its thread
// rule (main thread). A model-typed slot whose model has no name answers
// none, and so does a slot without the type fields its kind needs (an object
// argument with no class, a model argument without a model id, a variable
// with no type). A block argument has no type name: asking is a broken
// invariant ("Cannot create classTypeDisplayableName for block types"), as
// is an argument kind outside 0-5 ("Should not reach @unknown default").
#include "Platform/Runtime/Ref.h"

class NSAttributedString;
class SelectParameterTypeDTO;
class VXMethodArgument;
class VXVariable;

namespace ClassTypeDisplayableNameProtocol {

Ref<NSAttributedString> classTypeDisplayableName(const Ref<VXMethodArgument>& argument);
Ref<NSAttributedString> classTypeDisplayableName(const Ref<VXVariable>& variable);
Ref<NSAttributedString> classTypeDisplayableName(const SelectParameterTypeDTO& descriptor);

}  // namespace ClassTypeDisplayableNameProtocol
