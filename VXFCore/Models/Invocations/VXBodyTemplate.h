#pragma once
// A list of statements (the body of a for-each loop or of a user function, a
// branch or the else part of an if), read from its statement dictionaries
// once and handed out as fresh statements for every pass or run.
//
// The first pass reads the dictionaries against the loop's variables as they
// are then (a template made with variables reads against those); the
// statements read are kept as a template and never run. Each
// pass gets copies of them in which every variable the template holds that
// differs from the pass's variable at the same position (the element and
// index variables made for the pass, and those an enclosing loop made for
// its own pass) is replaced by the pass's one: in the object, the arguments
// (also inside lists and dictionaries), the return variable and nested
// statements. Values that a reading makes anew and a run may change (an
// empty mutable list or dictionary) are made anew in each copy; a statement
// holding any other value that a reading would make anew (an archived object
// of the app, an image, a variable of its own) is read again from its
// dictionary for every pass. So a pass sees exactly what a reading of the
// body for that pass would give, at the cost of copying.
//
// Variables whose unique ids differ, position by position, from those the
// template was read against (the loop was given other variables) get the
// body read afresh.
//
// A nested loop of the template shares its own template with all its copies,
// unless the handout asks for fresh loop bodies: a template that serves every
// run of a function then gives each run's loops a template of their own.
//
// An if among the statements is copied with its branches' and else
// statements left to the templates of those lists (VXStatementList), so a
// copy costs the if, not what it holds.
//
// A statement that a run leaves as it was (a described-method call whose
// object and arguments are variables, numbers, texts and the null object,
// which holds nothing to replace, and whose method is handed values only,
// never a variable, a statement or a block) runs in place: while the pass's
// variables are the template's own, its template statement is handed out
// instead of a copy. A copy would differ from it only in the result of its
// last run. When every statement of the body is of that kind, no pass can
// hand its element or index variable to anything that outlives the pass,
// so the loop may keep them from one pass to the next (keepsLoopVariables),
// and with them the statements it was handed, which no run changes.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class VXInvocation;
class VXVariable;

class VXBodyTemplate {
 public:
  using Dictionaries = std::vector<Ref<NSDictionary>>;
  using Variables = std::vector<Ref<VXVariable>>;
  using Invocations = std::vector<Ref<VXInvocation>>;
  /// Template variables paired with the variables that take their place.
  using Substitutions = std::vector<std::pair<const VXVariable*, Ref<VXVariable>>>;

  explicit VXBodyTemplate(Dictionaries dictionaries) : dictionaries_(std::move(dictionaries)) {}
  /// The archived object whose statements a template holds (a user
  /// function's form and unique id): a statement it cannot read stops the
  /// reading as one of that object's (ArchiveReadContext).
  struct Origin {
    Ref<NSDictionary> json;
    std::string key;
  };
  /// A template that reads against `variables` when it is first used,
  /// whoever uses it.
  VXBodyTemplate(Dictionaries dictionaries, Variables variables, std::optional<Origin> origin = std::nullopt)
      : dictionaries_(std::move(dictionaries)),
        variables_(std::move(variables)),
        primed_(true),
        origin_(std::move(origin)) {}

  const Dictionaries& dictionaries() const { return dictionaries_; }

  /// The statements of one pass or run against some variables, made one
  /// at a time.
  class Handout {
   public:
    size_t size() const { return body_->dictionaries_.size(); }
    /// Statement `index`: the template's own when it runs in place (see
    /// above), else a copy or, failing that, a fresh reading.
    Ref<VXInvocation> statement(size_t index) const;

   private:
    friend class VXBodyTemplate;
    Handout(VXBodyTemplate& body, const Variables& variables, bool freshLoopBodies);

    VXBodyTemplate* body_;
    const Variables* variables_;
    bool fits_;
    bool freshLoopBodies_;
    Substitutions substitutions_;
  };
  /// The handout for `variables`, which must outlive it.
  Handout handout(const Variables& variables, bool freshLoopBodies = false);

  /// Reads a template made with variables, if it has not been read. The
  /// templates of the ifs among its statements (their branches and else
  /// parts) are read with it, so that a function's first run reads all of
  /// it, and only once, whatever its runs reach.
  void prepare();

  /// The statements of one pass, against `variables` (see above).
  Invocations statementsFor(const Variables& variables, bool freshLoopBodies = false);

  /// Whether the body has been read and each statement of it runs in place
  /// (see above).
  bool keepsLoopVariables() const { return read_ && allInPlace_; }

  /// A copy of a statement with the substitutions made in it, fresh down to
  /// its nested statements; none for a statement that a copy cannot give as
  /// a reading would (a kind or a value the copy does not know, or, when
  /// `known` is given, a return variable that is none of those variables).
  static Ref<VXInvocation> copied(const VXInvocation& statement, const Substitutions& substitutions,
                                  const Variables* known = nullptr, bool freshLoopBodies = false);

 private:
  struct Entry {
    Ref<NSDictionary> dictionary;
    Ref<VXInvocation> statement;  // none: read afresh for every pass
    bool inPlace = false;
  };

  static bool runsInPlace(const VXInvocation& statement);

  bool fits(const Variables& variables) const;
  void read(const Variables& variables);
  void readEntries(const Variables& variables);

  Dictionaries dictionaries_;
  bool read_ = false;
  bool allInPlace_ = false;
  Variables variables_;
  bool primed_ = false;
  std::optional<Origin> origin_;
  std::vector<Entry> entries_;
};
