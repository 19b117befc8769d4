// SolverConstraint: `lhs RELATION rhs` at some Strength.
//
// A constraint is an immutable, cheaply copied handle. Identity matters: the
// solver tracks the very object that was added, so a second constraint built
// from the same expression is a different constraint (removing it fails with
// UnknownConstraint even though it is equal by value). Copies of one handle
// are the same constraint.
//
// (operator== is identity, which is why constraints are built with eq/le/ge
// below rather than with overloaded comparison operators.)
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/Solver/LinearExpression.h"
#include "Platform/UIKit/Solver/Strength.h"

namespace vxsolver {

enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

// One side of eq/le/ge: a variable, a number or an expression, referred to
// without building a temporary LinearExpression. Only valid within the call.
class ConstraintOperand {
 public:
  ConstraintOperand(const SolverVariable& variable) : variable_(&variable) {}          // NOLINT: implicit
  ConstraintOperand(double constant) : constant_(constant) {}                          // NOLINT: implicit
  ConstraintOperand(const LinearExpression& expression) : expression_(&expression) {}  // NOLINT

 private:
  friend class SolverConstraint;
  const SolverVariable* variable_ = nullptr;
  const LinearExpression* expression_ = nullptr;
  double constant_ = 0.0;
};

class SolverConstraint {
 public:
  SolverConstraint(const LinearExpression& lhs, Relation relation, const LinearExpression& rhs = LinearExpression(),
                   Strength strength = Strength::required());
  // What eq/le/ge use: same result, no temporary expressions.
  static SolverConstraint make(ConstraintOperand lhs, Relation relation, ConstraintOperand rhs,
                               Strength strength = Strength::required());

  // Normalised form: expression() RELATION 0, with expression() = lhs - rhs
  // reduced (each variable once).
  const LinearExpression& expression() const noexcept { return data_->expression; }
  Relation relation() const noexcept { return data_->relation; }
  Strength strength() const noexcept { return data_->strength; }

  // A new constraint (new identity) with the same terms and another strength.
  SolverConstraint withStrength(Strength strength) const;

  // e.g. "x + 2*y - 10 >= 0 (priority 750)"
  std::string description() const;

  const void* identity() const noexcept { return data_.get(); }

  friend bool operator==(const SolverConstraint& a, const SolverConstraint& b) noexcept { return a.data_ == b.data_; }

 private:
  struct Data {
    LinearExpression expression;
    Relation relation;
    Strength strength;
  };
  explicit SolverConstraint(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

inline SolverConstraint eq(ConstraintOperand lhs, ConstraintOperand rhs, Strength strength = Strength::required()) {
  return SolverConstraint::make(lhs, Relation::Equal, rhs, strength);
}
inline SolverConstraint le(ConstraintOperand lhs, ConstraintOperand rhs, Strength strength = Strength::required()) {
  return SolverConstraint::make(lhs, Relation::LessOrEqual, rhs, strength);
}
inline SolverConstraint ge(ConstraintOperand lhs, ConstraintOperand rhs, Strength strength = Strength::required()) {
  return SolverConstraint::make(lhs, Relation::GreaterOrEqual, rhs, strength);
}

}  // namespace vxsolver

template <> struct std::hash<vxsolver::SolverConstraint> {
  std::size_t operator()(const vxsolver::SolverConstraint& c) const noexcept {
    return std::hash<const void*>{}(c.identity());
  }
};
