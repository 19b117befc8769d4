// LinearExpression: sum of coefficient * variable terms plus a constant.
//
// Variables and numbers convert implicitly, so expressions read naturally:
//     LinearExpression e = x + 2 * y - 10;
// Only linear operations exist (no expression * expression).
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/Solver/SolverVariable.h"

namespace vxsolver {

struct LinearTerm {
  SolverVariable variable;
  double coefficient = 1.0;
};

class LinearExpression {
 public:
  LinearExpression(double constant = 0.0) : constant_(constant) {}            // NOLINT: implicit on purpose
  LinearExpression(const SolverVariable& variable, double coefficient = 1.0)  // NOLINT: implicit
      : terms_{LinearTerm{variable, coefficient}} {}
  explicit LinearExpression(std::vector<LinearTerm> terms, double constant = 0.0)
      : terms_(std::move(terms)), constant_(constant) {}

  const std::vector<LinearTerm>& terms() const noexcept { return terms_; }
  double constant() const noexcept { return constant_; }

  // Evaluates with the variables' current values.
  double value() const;

  // Same expression with each variable appearing once (coefficients summed,
  // first-appearance order kept) and exact-zero terms dropped.
  LinearExpression reduced() const;
  void reduce();  // in place

  // Human-readable form, e.g. "x + 2*y - 10".
  std::string description() const;

  LinearExpression& operator+=(const LinearExpression& other);
  LinearExpression& operator-=(const LinearExpression& other);
  LinearExpression& operator*=(double factor);
  LinearExpression& operator/=(double divisor);

 private:
  std::vector<LinearTerm> terms_;
  double constant_ = 0.0;
};

LinearExpression operator+(LinearExpression a, const LinearExpression& b);
LinearExpression operator-(LinearExpression a, const LinearExpression& b);
LinearExpression operator-(LinearExpression a);
LinearExpression operator*(LinearExpression a, double factor);
LinearExpression operator*(double factor, LinearExpression a);
LinearExpression operator/(LinearExpression a, double divisor);

}  // namespace vxsolver
