#pragma once
// A slot that holds a bindable value: the parameters of event actions, the
// request and response parameters of data requests and the editable
// conditions of backend searches. Each keeps its value in one optional field.
#include <optional>

#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"

class BindableObject {
 public:
  virtual ~BindableObject() = default;
  /// From now on the slot holds a copy of the value, in place of any earlier one.
  virtual void bindWithBindableValuePlaceholder(const BindableValuePlaceholderEnum& bindableValuePlaceholder) = 0;
  /// The slot holds none.
  virtual void unbindCurrentValuePlaceholder() = 0;
  /// A copy of the value the slot holds, or none.
  virtual std::optional<BindableValuePlaceholderEnum> getCurrentBindableValuePlaceholder() const = 0;
};
