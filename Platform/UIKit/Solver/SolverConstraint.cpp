/*
 * Builds constraints in the normalised form lhs - rhs RELATION 0, reduced so each variable appears
 * once. Each is stored in a shared immutable record whose address is the constraint's identity.
 * Copies share that record; withStrength() allocates a new one, so its result is a different
 * constraint even with identical terms.
 */
#include "Platform/UIKit/Solver/SolverConstraint.h"

namespace vxsolver {

namespace {
// Example: lhs x + 2 and rhs y + 5 give x - y - 3.
LinearExpression difference(const LinearExpression& lhs, const LinearExpression& rhs) {
  std::vector<LinearTerm> terms;
  terms.reserve(lhs.terms().size() + rhs.terms().size());
  terms.insert(terms.end(), lhs.terms().begin(), lhs.terms().end());
  for (const auto& t : rhs.terms()) { terms.push_back(LinearTerm{t.variable, -t.coefficient}); }
  LinearExpression e(std::move(terms), lhs.constant() - rhs.constant());
  e.reduce();
  return e;
}
}  // namespace

SolverConstraint::SolverConstraint(const LinearExpression& lhs, Relation relation, const LinearExpression& rhs,
                                   Strength strength)
    : data_(std::make_shared<const Data>(Data{difference(lhs, rhs), relation, strength})) {}

SolverConstraint SolverConstraint::make(ConstraintOperand lhs, Relation relation, ConstraintOperand rhs,
                                        Strength strength) {
  // Reserves exactly the term count: one for a variable, the expression's terms for an expression,
  // and none for a bare number (both pointers null).
  auto count = [](const ConstraintOperand& o) {
    return o.variable_ ? 1 : o.expression_ ? o.expression_->terms().size() : 0;
  };
  std::vector<LinearTerm> terms;
  terms.reserve(count(lhs) + count(rhs));
  double constant = 0.0;
  auto append = [&](const ConstraintOperand& o, double sign) {
    if (o.variable_) {
      terms.push_back(LinearTerm{*o.variable_, sign});
    } else if (o.expression_) {
      for (const auto& t : o.expression_->terms()) { terms.push_back(LinearTerm{t.variable, sign * t.coefficient}); }
      constant += sign * o.expression_->constant();
    } else {
      constant += sign * o.constant_;
    }
  };
  // rhs is added with sign -1, so ge(x, 10) yields x - 10 >= 0.
  append(lhs, 1.0);
  append(rhs, -1.0);
  LinearExpression e(std::move(terms), constant);
  e.reduce();
  return SolverConstraint(std::make_shared<const Data>(Data{std::move(e), relation, strength}));
}

SolverConstraint SolverConstraint::withStrength(Strength strength) const {
  return SolverConstraint(std::make_shared<const Data>(Data{expression(), relation(), strength}));
}

std::string SolverConstraint::description() const {
  const char* op = relation() == Relation::Equal ? " == 0" : relation() == Relation::LessOrEqual ? " <= 0" : " >= 0";
  return expression().description() + op + " (" + strength().description() + ")";
}

}  // namespace vxsolver
