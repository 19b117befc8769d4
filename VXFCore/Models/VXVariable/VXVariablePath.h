#pragma once
// Paths that name a variable relative to a model: variable unique ids joined
// by "|". The first id names a variable of the model itself; each further id
// names a variable inside the model that the previous variable holds. A path
// descends only through variables typed with a model id; when live objects
// are followed, the value must also be a model. Unique ids never hold "|".
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Ref.h"

class VXModel;
class VXVariable;

class VXVariablePath {
 public:
  VXVariablePath() = delete;

  /// The live variable at the path in the model, or none when any step
  /// does not resolve (a list of models is never descended).
  static Ref<VXVariable> getVariableIfExists(std::string_view path, const VXModel& model);
  /// The path of that very variable object within the model (depth-first,
  /// variables in display-name order, the first match wins), prefixed by
  /// `currentPath` when it is not empty; none when it is not reachable.
  static std::optional<std::string> findPathIfExists(const VXVariable& variable, const VXModel& model,
                                                     const std::string& currentPath = {});
  /// A new variable standing for the variable that the path names, built
  /// from the archived model definitions of the current application: the
  /// definition's unique id, display name, kind and initial value; a single
  /// model instance gets a fresh instance of its model as value. A path
  /// that does not resolve is a broken invariant.
  static Ref<VXVariable> getFakeVariable(std::string_view path, const VXModel& model);
};
