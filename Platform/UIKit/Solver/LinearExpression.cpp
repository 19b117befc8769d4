/*
 * Implements evaluation, duplicate merging, printing and arithmetic for LinearExpression. The
 * compound operators only append or scale terms, so a variable can appear several times until
 * reduce() merges them. The binary operators take their left operand by value and apply the
 * compound form to that copy. value() reads each variable's stored value, so it reflects whatever
 * updateVariables() or setValue() last wrote.
 */
#include "Platform/UIKit/Solver/LinearExpression.h"

#include <sstream>
#include <unordered_map>

namespace vxsolver {

double LinearExpression::value() const {
  double sum = constant_;
  for (const auto& t : terms_) { sum += t.coefficient * t.variable.value(); }
  return sum;
}

LinearExpression LinearExpression::reduced() const {
  LinearExpression copy = *this;
  copy.reduce();
  return copy;
}

// Compacts terms_ in place: each variable's first appearance moves down to slot `out`, and later
// appearances add their coefficient into that slot. Up to eight terms, a linear scan is cheaper
// than hashing; beyond that, a map from variable identity to slot keeps the pass linear.
void LinearExpression::reduce() {
  std::size_t out = 0;
  if (terms_.size() <= 8) {
    for (std::size_t i = 0; i < terms_.size(); ++i) {
      bool merged = false;
      for (std::size_t j = 0; j < out; ++j) {
        if (terms_[j].variable == terms_[i].variable) {
          terms_[j].coefficient += terms_[i].coefficient;
          merged = true;
          break;
        }
      }
      if (!merged) {
        // Skips moving a term onto itself while nothing has merged yet; the slots left behind are
        // erased below.
        if (out != i) { terms_[out] = std::move(terms_[i]); }
        ++out;
      }
    }
  } else {
    std::unordered_map<const void*, std::size_t> index;
    for (std::size_t i = 0; i < terms_.size(); ++i) {
      auto [it, inserted] = index.try_emplace(terms_[i].variable.identity(), out);
      if (inserted) {
        if (out != i) { terms_[out] = std::move(terms_[i]); }
        ++out;
      } else {
        terms_[it->second].coefficient += terms_[i].coefficient;
      }
    }
  }
  terms_.erase(terms_.begin() + static_cast<std::ptrdiff_t>(out), terms_.end());
  // Only exact zeros are dropped: x + 2*y - x becomes 2*y, but sums that cancel only up to
  // rounding stay.
  std::erase_if(terms_, [](const LinearTerm& t) { return t.coefficient == 0.0; });
}

// Example: terms x:1 and y:-2 with constant -10 print as x - 2*y - 10. A unit coefficient is left
// out, and each sign is folded into the separator.
std::string LinearExpression::description() const {
  std::ostringstream out;
  bool first = true;
  for (const auto& t : terms_) {
    double c = t.coefficient;
    if (first) {
      if (c < 0) { out << "-"; }
    } else {
      out << (c < 0 ? " - " : " + ");
    }
    double mag = c < 0 ? -c : c;
    if (mag != 1.0) { out << mag << "*"; }
    out << (t.variable.name().empty() ? std::string("<unnamed>") : t.variable.name());
    first = false;
  }
  // With no terms, only the constant prints, even when it is zero.
  if (first) {
    out << constant_;
  } else if (constant_ != 0.0) {
    out << (constant_ < 0 ? " - " : " + ") << (constant_ < 0 ? -constant_ : constant_);
  }
  return out.str();
}

LinearExpression& LinearExpression::operator+=(const LinearExpression& other) {
  terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
  constant_ += other.constant_;
  return *this;
}

LinearExpression& LinearExpression::operator-=(const LinearExpression& other) {
  terms_.reserve(terms_.size() + other.terms_.size());
  for (const auto& t : other.terms_) { terms_.push_back(LinearTerm{t.variable, -t.coefficient}); }
  constant_ -= other.constant_;
  return *this;
}

LinearExpression& LinearExpression::operator*=(double factor) {
  for (auto& t : terms_) { t.coefficient *= factor; }
  constant_ *= factor;
  return *this;
}

LinearExpression& LinearExpression::operator/=(double divisor) { return *this *= (1.0 / divisor); }

// `a op= b; return a;` rather than `return a op= b;`, which would copy.
LinearExpression operator+(LinearExpression a, const LinearExpression& b) {
  a += b;
  return a;
}
LinearExpression operator-(LinearExpression a, const LinearExpression& b) {
  a -= b;
  return a;
}
LinearExpression operator-(LinearExpression a) {
  a *= -1.0;
  return a;
}
LinearExpression operator*(LinearExpression a, double factor) {
  a *= factor;
  return a;
}
LinearExpression operator*(double factor, LinearExpression a) {
  a *= factor;
  return a;
}
LinearExpression operator/(LinearExpression a, double divisor) {
  a /= divisor;
  return a;
}

}  // namespace vxsolver
