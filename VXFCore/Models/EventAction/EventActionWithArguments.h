#pragma once
// The base of the actions whose inputs are parameters bound to values of the
// running app ("Execute a Function", "Execute a Single Action"): the argument
// parameters, made on first read and kept, their bindings in the archive
// under "arguments", and the refused plain init. It is no runtime class: the
// runtime superclass of its subclasses is EventAction.
//
// The action owns its parameters. Main thread only, as every action.
#include <optional>
#include <vector>

#include "VXFCore/Models/EventAction/EventAction.h"

class NSMutableDictionary;

class EventActionWithArguments : public EventAction {
 public:
  using Parameters = std::vector<Ref<EventActionParameter>>;

  /// Unavailable: an action always names what it runs (a broken invariant
  /// naming "init()" and the class).
  id init() override;

  /// The argument parameters, made by makeArguments on first read, then kept.
  virtual const Parameters& arguments() const;
  virtual void setArguments(Parameters arguments) { arguments_ = std::move(arguments); }

 protected:
  /// The argument parameters of what the action runs, in order.
  virtual Parameters makeArguments() const = 0;
  /// Forgets the parameters, so that the next read makes them again: each
  /// initialiser starts with it.
  void resetArguments() { arguments_.reset(); }
  /// Whether every argument parameter is complete.
  bool argumentsAreFullyImplemented() const;
  /// Binds the argument parameters from the archive's "arguments" (key to
  /// binding) when it holds such a dictionary.
  void bindArguments(const NSDictionary& json) const;
  /// The bindings of the bound parameters under "arguments"; no key when
  /// none is bound.
  void writeArguments(NSMutableDictionary& json) const;

 private:
  mutable std::optional<Parameters> arguments_;
};
