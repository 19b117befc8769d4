// SolverVariable: a named double that the layout solver writes into.
//
// A variable is a cheap handle (one shared_ptr) to a small record. Copies
// share the record, and comparison is by identity: two handles are equal only
// if they refer to the same record, never because names or values match.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vxsolver {

class SolverVariable {
 public:
  SolverVariable();
  explicit SolverVariable(std::string name, double value = 0.0);

  const std::string& name() const noexcept { return data_->name; }
  void setName(std::string name) { data_->name = std::move(name); }

  // The solver writes solved values here in LayoutSolver::updateVariables().
  // The value at the time addEditVariable() is called is the edit's
  // initial suggestion.
  double value() const noexcept { return data_->value; }
  void setValue(double value) noexcept { data_->value = value; }

  // Opaque identity of the shared record (stable while any handle lives).
  const void* identity() const noexcept { return data_.get(); }

  friend bool operator==(const SolverVariable& a, const SolverVariable& b) noexcept { return a.data_ == b.data_; }

 private:
  struct Data {
    std::string name;
    double value = 0.0;
  };
  std::shared_ptr<Data> data_;
};

}  // namespace vxsolver

template <> struct std::hash<vxsolver::SolverVariable> {
  std::size_t operator()(const vxsolver::SolverVariable& v) const noexcept {
    return std::hash<const void*>{}(v.identity());
  }
};
