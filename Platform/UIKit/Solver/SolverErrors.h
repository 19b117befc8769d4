// Exceptions thrown by LayoutSolver. All derive from SolverError. Each of
// them except InternalSolverError leaves the solver exactly as it was before
// the failed call.
#pragma once

#include <stdexcept>
#include <string>

#include "Platform/UIKit/Solver/SolverConstraint.h"
#include "Platform/UIKit/Solver/SolverVariable.h"

namespace vxsolver {

class SolverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A required constraint contradicts the required constraints already added.
class UnsatisfiableConstraint : public SolverError {
 public:
  explicit UnsatisfiableConstraint(SolverConstraint constraint);
  const SolverConstraint& constraint() const noexcept { return constraint_; }

 private:
  SolverConstraint constraint_;
};

// This very constraint object is already in the solver.
class DuplicateConstraint : public SolverError {
 public:
  explicit DuplicateConstraint(SolverConstraint constraint);
  const SolverConstraint& constraint() const noexcept { return constraint_; }

 private:
  SolverConstraint constraint_;
};

// This constraint object is not in the solver (an equal-by-value one may be).
class UnknownConstraint : public SolverError {
 public:
  explicit UnknownConstraint(SolverConstraint constraint);
  const SolverConstraint& constraint() const noexcept { return constraint_; }

 private:
  SolverConstraint constraint_;
};

class DuplicateEditVariable : public SolverError {
 public:
  explicit DuplicateEditVariable(SolverVariable variable);
  const SolverVariable& variable() const noexcept { return variable_; }

 private:
  SolverVariable variable_;
};

class UnknownEditVariable : public SolverError {
 public:
  explicit UnknownEditVariable(SolverVariable variable);
  const SolverVariable& variable() const noexcept { return variable_; }

 private:
  SolverVariable variable_;
};

// Edit variables cannot be required (a suggestion could then be unsatisfiable).
class BadRequiredStrength : public SolverError {
 public:
  BadRequiredStrength();
};

// A broken invariant inside the solver; should never happen.
class InternalSolverError : public SolverError {
 public:
  using SolverError::SolverError;
};

}  // namespace vxsolver
