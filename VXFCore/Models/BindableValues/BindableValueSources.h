#pragma once
// The sources a bound value is read from, shared by every parameter that
// resolves a BindableValuePlaceholderEnum in a model (the screen or cell the
// value is read in): a variable path, a user function, a live view, a
// constant and the signed-in backend user. A source that cannot be found
// gives none.
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"

class VXFunction;
class VXModel;
class VXView;

class BindableValueSources {
 public:
  /// The value of the variable at the "|"-separated `path` in `model` (a
  /// VXModel), or none.
  static id variableValue(const id& model, const std::string& path);
  /// The current application's user function of that unique id, or none.
  static Ref<VXFunction> function(const std::string& functionUniqueId);
  /// What the user function returns when run with `model` as its object
  /// and no arguments; none without the function.
  static id functionResult(const Ref<VXModel>& model, const std::string& functionUniqueId);
  /// The live view of that unique id in `model`'s registry, or none.
  static Ref<VXView> liveView(const VXModel& model, const std::string& vxViewUniqueId);
  /// The current value a view gives for `typeClass` through
  /// VXViewGetValueProtocol; none when it does not adopt it, and (logged)
  /// when there is no type class.
  static id viewValue(const VXView& view, ObjCClass* typeClass);
  /// The constant; an image asset given for the class UIImage itself is its
  /// image.
  static id staticValue(const BindableValuePlaceholderEnum::StaticValue& constant, ObjCClass* typeClass);
  /// The value at `path` in the signed-in backend user's model; none when
  /// nobody is signed in, and (logged) without a backend user manager.
  static id currentUserValue(const std::string& path);
};
