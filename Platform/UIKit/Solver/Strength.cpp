/*
 * Builds a Strength after rejecting a NaN priority and a bad weight, clamping the priority into
 * [1, 1000]; description renders it as text.
 */
#include "Platform/UIKit/Solver/Strength.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace vxsolver {

Strength::Strength(double priority, double weight) {
  if (std::isnan(priority)) { throw std::invalid_argument("vxsolver::Strength: priority is NaN"); }
  if (!std::isfinite(weight) || !(weight > 0.0)) {
    throw std::invalid_argument("vxsolver::Strength: weight must be finite and > 0");
  }
  priority_ = std::clamp(priority, kMinimumPriority, kRequiredPriority);
  // Required ignores weight: Strength(1200, 3) clamps to priority 1000, weight 1, and compares
  // equal to required().
  weight_ = isRequired() ? 1.0 : weight;
}

std::string Strength::description() const {
  if (isRequired()) { return "required"; }
  std::ostringstream out;
  out << "priority " << priority_;
  if (weight_ != 1.0) { out << " weight " << weight_; }
  return out.str();
}

}  // namespace vxsolver
