#pragma once
// The runtime protocol "SelectParameterTypeProtocol" of things a type
// descriptor can create or re-type (variables, method arguments, response
// parameters): the class message
// "updateOrInitWithCurrentArg:selectParameterTypeDTO:name:" takes an
// optional current instance, a ready SelectParameterTypeDTO and an optional
// name, and answers the instance typed as the descriptor says.
#include <concepts>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class SelectParameterTypeDTO;

class SelectParameterTypeProtocol {
 public:
  static constexpr const char* updateOrInitSelector = "updateOrInitWithCurrentArg:selectParameterTypeDTO:name:";
  static ObjCProtocol* protocol();
};

/// The C++ side of the protocol: a static updateOrInit of that shape.
template <class T>
concept SelectParameterTypeConforming =
    requires(const Ref<T>& current, const Ref<SelectParameterTypeDTO>& dto, const std::optional<std::string>& name) {
      { T::updateOrInit(current, dto, name) } -> std::convertible_to<Ref<T>>;
    };
