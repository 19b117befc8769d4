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

#include "LinearExpression.h"
#include "Strength.h"

namespace vxsolver {

enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

class SolverConstraint {
public:
    SolverConstraint(const LinearExpression& lhs, Relation relation,
                     const LinearExpression& rhs = LinearExpression(),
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

    friend bool operator==(const SolverConstraint& a, const SolverConstraint& b) noexcept {
        return a.data_ == b.data_;
    }

private:
    struct Data {
        LinearExpression expression;
        Relation relation;
        Strength strength;
    };
    explicit SolverConstraint(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

inline SolverConstraint eq(const LinearExpression& lhs, const LinearExpression& rhs,
                           Strength strength = Strength::required()) {
    return SolverConstraint(lhs, Relation::Equal, rhs, strength);
}
inline SolverConstraint le(const LinearExpression& lhs, const LinearExpression& rhs,
                           Strength strength = Strength::required()) {
    return SolverConstraint(lhs, Relation::LessOrEqual, rhs, strength);
}
inline SolverConstraint ge(const LinearExpression& lhs, const LinearExpression& rhs,
                           Strength strength = Strength::required()) {
    return SolverConstraint(lhs, Relation::GreaterOrEqual, rhs, strength);
}

}  // namespace vxsolver

template <>
struct std::hash<vxsolver::SolverConstraint> {
    std::size_t operator()(const vxsolver::SolverConstraint& c) const noexcept {
        return std::hash<const void*>{}(c.identity());
    }
};
