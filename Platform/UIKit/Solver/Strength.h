// Strength: how strongly the solver must honour a constraint.
//
// A strength is a layout priority p in [1, 1000] plus an optional weight
// within that priority. Priority 1000 is *required*: the constraint must hold
// or adding it fails. Every lower priority is its own *symbolic* level.
//
// Ordering is strict and lexicographic, not a weighted sum: the solver
// minimises the error of the highest non-required level first, then the next
// level down, and so on. No amount of error at a lower priority can buy any
// error reduction at a higher one, so 751 beats 750, and one constraint at
// 251 beats three conflicting constraints at 250. (This is the "weighted
// strength with infinitely large gaps" of the original Cassowary paper; the
// levels are kept as separate objective rows instead of being packed into
// one double, so there is no overflow and no precision loss between 1 and
// 999 levels.) Any two different priorities, including fractional ones such
// as 250.5, are different levels.
//
// Within one priority the errors are added up, each multiplied by weight()
// (default 1): a weight-2 constraint counts twice as much as a weight-1
// constraint of the same priority, and nothing against any other priority.
//
// Priorities outside [1, 1000] are clamped into it; NaN is rejected. Weights
// must be finite and > 0.
#pragma once

#include <compare>
#include <string>

namespace vxsolver {

class Strength {
 public:
  static constexpr double kRequiredPriority = 1000.0;
  static constexpr double kMinimumPriority = 1.0;

  // Required.
  constexpr Strength() noexcept = default;
  explicit Strength(double priority, double weight = 1.0);

  static Strength required() { return Strength(); }
  static Strength defaultHigh() { return Strength(750.0); }      // UILayoutPriorityDefaultHigh
  static Strength defaultLow() { return Strength(250.0); }       // UILayoutPriorityDefaultLow
  static Strength fittingSizeLevel() { return Strength(50.0); }  // UILayoutPriorityFittingSizeLevel

  constexpr double priority() const noexcept { return priority_; }
  constexpr double weight() const noexcept { return weight_; }
  constexpr bool isRequired() const noexcept { return priority_ >= kRequiredPriority; }

  // Orders by priority, then by weight.
  friend constexpr auto operator<=>(const Strength&, const Strength&) = default;

  std::string description() const;

 private:
  double priority_ = kRequiredPriority;
  double weight_ = 1.0;
};

}  // namespace vxsolver
