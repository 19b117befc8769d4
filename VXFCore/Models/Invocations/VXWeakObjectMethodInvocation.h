#pragma once
// A method invocation that holds its object weakly, for the setters a model
// queues on itself to run once the graph around it is set up (its delegate,
// its data source, the page to load). Held strongly, such a setter would
// keep the model alive through the model's own queue for as long as the
// queue is not run, and a model that is never set up (a list view inside a
// cell template) would never go. While the object lives, a run is that of a
// method invocation on it; once it is gone, a run does nothing. The object
// is held only for the length of a run.
#include "Models/Invocations/VXMethodInvocation.h"

class VXWeakObjectMethodInvocation : public VXMethodInvocation {
  VX_OBJECT_NAMED(VXWeakObjectMethodInvocation, VXMethodInvocation, "VXFCore.VXWeakObjectMethodInvocation")
 public:
  VXWeakObjectMethodInvocation() = default;

  /// The method on `object` with one argument (none: no arguments).
  static Ref<VXWeakObjectMethodInvocation> invocationWithWeakObjectAndArgument(const id& object, Ref<VXMethod> method,
                                                                                id argument);
  /// The object while it lives; none once it is gone.
  id weakObject() const { return weakObject_.lock(); }

  void invoke() override;

 private:
  WeakRef<NSObject> weakObject_;
};
