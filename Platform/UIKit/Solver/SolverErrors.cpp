/*
 * Builds each exception's message from a fixed prefix plus the constraint's description or the
 * variable's name. It also keeps the handle, so a catcher can see which constraint or variable
 * failed; the kept copy shares identity with the one passed in.
 */
#include "Platform/UIKit/Solver/SolverErrors.h"

namespace vxsolver {

namespace {
// Empty names print as <unnamed>, the same placeholder that LinearExpression::description() uses.
std::string variableName(const SolverVariable& v) { return v.name().empty() ? std::string("<unnamed>") : v.name(); }
}  // namespace

UnsatisfiableConstraint::UnsatisfiableConstraint(SolverConstraint constraint)
    : SolverError("vxsolver: unsatisfiable required constraint: " + constraint.description()),
      constraint_(std::move(constraint)) {}

DuplicateConstraint::DuplicateConstraint(SolverConstraint constraint)
    : SolverError("vxsolver: constraint already added: " + constraint.description()),
      constraint_(std::move(constraint)) {}

UnknownConstraint::UnknownConstraint(SolverConstraint constraint)
    : SolverError("vxsolver: constraint not in solver: " + constraint.description()),
      constraint_(std::move(constraint)) {}

DuplicateEditVariable::DuplicateEditVariable(SolverVariable variable)
    : SolverError("vxsolver: already an edit variable: " + variableName(variable)), variable_(std::move(variable)) {}

UnknownEditVariable::UnknownEditVariable(SolverVariable variable)
    : SolverError("vxsolver: not an edit variable: " + variableName(variable)), variable_(std::move(variable)) {}

BadRequiredStrength::BadRequiredStrength() : SolverError("vxsolver: an edit variable cannot have required strength") {}

}  // namespace vxsolver
