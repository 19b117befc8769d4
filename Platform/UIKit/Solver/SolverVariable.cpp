/*
 * Each constructor allocates a fresh record, so every new variable has its own identity, whatever
 * its name.
 */
#include "Platform/UIKit/Solver/SolverVariable.h"

namespace vxsolver {

SolverVariable::SolverVariable() : data_(std::make_shared<Data>()) {}

SolverVariable::SolverVariable(std::string name, double value)
    : data_(std::make_shared<Data>(Data{std::move(name), value})) {}

}  // namespace vxsolver
