#include "SolverConstraint.h"

namespace vxsolver {

namespace {
LinearExpression difference(const LinearExpression& lhs, const LinearExpression& rhs) {
    std::vector<LinearTerm> terms;
    terms.reserve(lhs.terms().size() + rhs.terms().size());
    terms.insert(terms.end(), lhs.terms().begin(), lhs.terms().end());
    for (const auto& t : rhs.terms()) {
        terms.push_back(LinearTerm{t.variable, -t.coefficient});
    }
    LinearExpression e(std::move(terms), lhs.constant() - rhs.constant());
    e.reduce();
    return e;
}
}  // namespace

SolverConstraint::SolverConstraint(const LinearExpression& lhs, Relation relation,
                                   const LinearExpression& rhs, Strength strength)
    : data_(std::make_shared<const Data>(Data{difference(lhs, rhs), relation, strength})) {}

SolverConstraint SolverConstraint::withStrength(Strength strength) const {
    return SolverConstraint(std::make_shared<const Data>(Data{expression(), relation(), strength}));
}

std::string SolverConstraint::description() const {
    const char* op = relation() == Relation::Equal ? " == 0"
                     : relation() == Relation::LessOrEqual ? " <= 0"
                                                           : " >= 0";
    return expression().description() + op + " (" + strength().description() + ")";
}

}  // namespace vxsolver
