#pragma once
// Archive readers of the plugin views pass a key's value to the view's own
// described setter, performed as the interpreter performs it (the setter's
// argument conversions and store rules apply); writers read values back
// with VXView::describedGetterValue.
#include <string_view>

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace DescribedSetter {

/// Sends `argument` (none reaches the setter as an empty value) to the
/// described method `builder` of `cls` on `view`.
inline void invoke(VXView& view, ObjCClass* cls, std::string_view builder, id argument) {
  VXMethodInvocation::methodInvocationWithObjectAndArgument(view.self(), describedMethod(cls, builder),
                                                            std::move(argument))
      ->invoke();
}

}  // namespace DescribedSetter
