#pragma once
// The statements of a user function's body, of an if's branch or of its else
// part. A list made in code holds its statements. A list read from an
// archive holds a body template (VXBodyTemplate) and the variables its
// statements are made against: each run makes every statement only as it
// reaches it (a copy of the template's, see VXBodyTemplate) and lets go of it
// once it has run. So a run costs what it runs, and a wide part that a run
// does not reach, or a call that nests the same body many times, costs no
// statement of its own; copies of the list share the template.
//
// Asked for all its statements, a templated list makes them once, for the
// variables it holds, and keeps them; a run still makes its own.
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/Invocations/VXBodyTemplate.h"

class VXEvaluatedFunctionInvocationParameters;

class VXStatementList {
 public:
  using Invocations = VXBodyTemplate::Invocations;
  using Variables = VXBodyTemplate::Variables;
  using Dictionaries = VXBodyTemplate::Dictionaries;

  VXStatementList() = default;
  /// A list of these statements.
  explicit VXStatementList(Invocations statements);
  /// A list read from the dictionaries against the variables: its template
  /// reads them when a run first needs one, against these variables.
  static VXStatementList read(Dictionaries dictionaries, const Variables& variables,
                              std::optional<VXBodyTemplate::Origin> origin = std::nullopt);
  /// Reads a templated list's template now (VXBodyTemplate::prepare).
  void prepare() const;

  /// Whether the list is made from a template (see above).
  bool isTemplated() const { return body_ != nullptr; }
  /// The variables a templated list makes its statements against.
  const Variables& variables() const { return variables_; }
  size_t size() const;
  /// Every statement (see above).
  const Invocations& statements() const;
  /// The statements to edit: a templated list becomes a list of the
  /// statements it makes.
  Invocations& edit();

  /// A templated list's template against other variables, for a copy of
  /// the statement holding the list. `freshLoopBodies`: loops among its
  /// statements read their bodies afresh for each run of the list instead
  /// of sharing them with the template's (a list that lives across the runs
  /// of a function, whose loops each run would otherwise read against the
  /// variables of the first).
  VXStatementList withVariables(Variables variables, bool freshLoopBodies) const;

  /// A list a run may change without touching this one: the same template
  /// and variables, or fresh copies of the stored statements
  /// (VXBlockMethodArgumentMaker::freshCopy).
  VXStatementList freshCopy() const;

  /// Runs the statements in order, each with the frame; the statements of
  /// a stored list are taken as they are now (statements added meanwhile do
  /// not run). A statement made for the run (or the template's own, run in
  /// place) lets go of the frame and of its result once it has run, also
  /// when it failed; a stored one keeps them, or, `storedLetGo`, lets go of
  /// the frame.
  void run(const Ref<VXEvaluatedFunctionInvocationParameters>& frame, bool storedLetGo = false) const;

 private:
  /// Calls `each(statement, made)` with every statement in order, each made
  /// as it is reached.
  template <class Each> void forEachToRun(Each&& each) const;

  std::shared_ptr<VXBodyTemplate> body_;
  Variables variables_;
  bool freshLoopBodies_ = true;
  mutable std::optional<Invocations> statements_;
};
