#pragma once
// The backend's category of the core's variable: it adopts the core's
// "VXVariableBackendDelegate", so a new value of a variable of a model made
// from a stored record (one with a parent record reference) is written back
// to that record. The variable asks it only while the current application
// runs; the outcome reaches the log alone: no retry, the variable keeps its
// new value either way.
#include "Platform/Runtime/ObjCClass.h"

class VXVariable;

struct VXVariableVXFBackend {
  /// Starts the update of the stored record's field with the variable's
  /// current value ("updatedAt" set again) and returns at once. Logs
  /// "Update variable using backendValueNeedsUpdate - success" (verbose),
  /// or "... - error - " and the failure's text.
  static void backendValueNeedsUpdate(VXVariable& variable);

  static void declareRuntimeFace(objc::ClassDeclaration<VXVariable>& d);
};
