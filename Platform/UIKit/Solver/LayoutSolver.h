// LayoutSolver: an incremental Cassowary solver for linear layout constraints.
//
// Constraints are linear equalities and inequalities, each required or at a
// weaker priority (see Strength). Required constraints always hold; weaker
// ones are satisfied as well as possible, higher priorities strictly first.
// Edit variables take suggested values (drags, animations, container sizes)
// at a non-required strength and are re-solved cheaply.
//
// The solver keeps a simplex tableau between calls and updates it in place:
// adding or removing one constraint pivots only what that constraint touches,
// and suggestValue() runs a dual-simplex pass over the rows it disturbed.
// Results are written into the variables only by updateVariables().
//
// Costs. Adding a constraint costs about the rows it is substituted into;
// a chain of views pinned one to the next builds in linear time (the
// bookkeeping of required equalities is shared, not copied into every row).
// Removing an inequality or a non-required constraint is as cheap as adding
// one. Removing a required equality also evaluates its marker's coefficients
// with one walk over that shared bookkeeping, roughly the size of the
// tableau. Removals leave history in that bookkeeping; once it outgrows what
// a fresh tableau holds several times over, the tableau is rebuilt from the
// constraints it holds, so a long run of removals and additions costs the
// same per step at its end as at its start.
//
// Failure guarantee: every exception from SolverErrors.h but
// InternalSolverError leaves the solver exactly as it was before the call
// (same constraints, same solution). An InternalSolverError (rounding broke
// a pivot, or a simplex pass would not end) is never left half done: the
// tableau is rebuilt from what it holds. A removal or a suggestion then
// still takes effect and does not throw; an addition throws the error,
// naming the constraint, and the constraint is not added.
//
// Determinism: all pivot choices are made by internal symbol ids (creation
// order), never by addresses, so the same calls give the same results.
//
// Not thread-safe; use one solver per thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/Solver/LinearExpression.h"
#include "Platform/UIKit/Solver/SolverConstraint.h"
#include "Platform/UIKit/Solver/SolverErrors.h"
#include "Platform/UIKit/Solver/SolverVariable.h"
#include "Platform/UIKit/Solver/Strength.h"

namespace vxsolver {

class LayoutSolver {
 public:
  // Numbers whose magnitude is below this are treated as zero.
  static constexpr double kEpsilon = 1e-8;
  // See removeConstraints.
  static constexpr std::size_t kRebuildShare = 8;

  LayoutSolver();
  ~LayoutSolver();
  // A moved-from solver may only be destroyed or assigned to.
  LayoutSolver(LayoutSolver&&) noexcept;
  LayoutSolver& operator=(LayoutSolver&&) noexcept;
  LayoutSolver(const LayoutSolver&) = delete;
  LayoutSolver& operator=(const LayoutSolver&) = delete;

  // Throws DuplicateConstraint if this very object is already added, and
  // UnsatisfiableConstraint if it is required and contradicts the required
  // constraints already present.
  void addConstraint(const SolverConstraint& constraint);
  // Removes this very object. Throws UnknownConstraint otherwise.
  void removeConstraint(const SolverConstraint& constraint);
  // Removes all of them at once, with the same result as one at a time.
  // When at least 1/kRebuildShare of the constraints leave, the tableau is
  // rebuilt from those that stay (in the order they were added) instead:
  // removing one can cost about the tableau's size, so many of them would
  // cost the square of it. Throws UnknownConstraint, changing nothing, when
  // one is not in the solver or is listed twice.
  void removeConstraints(const std::vector<SolverConstraint>& constraints);
  // Puts `replacement` in the place of `constraint`. When the two differ
  // in their constant only (same terms, relation and strength), the
  // tableau moves by the difference: only the rows that mention the
  // constraint change, so an edit costs what it changes. Otherwise, or
  // when a required constraint cannot move in place (it would contradict
  // the others), this is removeConstraint then addConstraint, with their
  // errors. Throws UnknownConstraint or DuplicateConstraint first,
  // changing nothing.
  void replaceConstant(const SolverConstraint& constraint, const SolverConstraint& replacement);
  bool hasConstraint(const SolverConstraint& constraint) const;
  std::size_t constraintCount() const;
  // Removals and suggestions completed by a rebuild after a pivot failed.
  std::size_t recoveryCount() const;
  // Nodes of the shared bookkeeping of required equalities, for
  // diagnostics: what a removal may walk.
  std::size_t bookkeepingSize() const;
  // Whether a constraint or an edit uses `variable`; the solver writes
  // only these in updateVariables().
  bool hasVariable(const SolverVariable& variable) const;

  // Makes `variable` suggestible at `strength`, initially holding
  // variable.value(). Throws DuplicateEditVariable, or BadRequiredStrength
  // for a required strength.
  void addEditVariable(const SolverVariable& variable, Strength strength = Strength(999.0));
  void removeEditVariable(const SolverVariable& variable);  // UnknownEditVariable
  bool hasEditVariable(const SolverVariable& variable) const;
  std::size_t editVariableCount() const;
  // Throws UnknownEditVariable if `variable` is not an edit variable.
  void suggestValue(const SolverVariable& variable, double value);

  // Writes the current solution into every variable the solver knows.
  void updateVariables();

  // Forgets all constraints and edit variables.
  void reset();

  // Dump of the tableau, for debugging.
  std::string debugDescription() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vxsolver
