/*
 * Parses the JSON rules text into a tree of Nodes, each with an optional read and write
 * Expression, and walks that tree to answer canRead and canWrite. parse accepts only an object
 * whose one key is "rules", then readNode recurses through it and hands each rule text to an
 * ExpressionParser, along with the `$` names of the wildcards above it. allows descends from the
 * root along the path's keys, taking a named child before the wildcard and binding each wildcard's
 * key as a variable. It stops at the first node whose rule evaluates to true. An expression that
 * evaluates to nothing grants nothing.
 */
#include "Platform/Firebase/Database/DatabaseRules.h"

#include <map>
#include <utility>
#include <vector>

#include "Platform/Firebase/Values/DatabaseValue.h"

// `variable` holds the name without its '$' for Kind::Variable; the parser leaves it empty for
// every other kind.
struct DatabaseRules::Expression {
  enum class Kind { True, False, Null, Auth, AuthUid, Variable, Not, And, Or, Equal, NotEqual } kind;
  std::string variable;
  /// The operand of `!`, the two sides of a comparison.
  std::unique_ptr<Expression> left, right;
  /// The terms of a chain of `&&` or of `||`, in order: a long chain is one
  /// node, so that nothing recurses along it.
  std::vector<std::unique_ptr<Expression>> terms;

  // These kinds yield a Bool whenever they yield anything; Null, Auth, AuthUid and Variable yield
  // null, auth or text, so the parser refuses them as a whole rule and as an operand of `!`, `&&`
  // or `||`.
  bool isBoolean() const {
    return kind == Kind::True || kind == Kind::False || kind == Kind::Not || kind == Kind::And || kind == Kind::Or ||
           kind == Kind::Equal || kind == Kind::NotEqual;
  }
};

// A key is looked up among the named children first; `wildcard` is null when the location has no
// `$` key.
struct DatabaseRules::Node {
  std::unique_ptr<Expression> read, write;
  std::map<std::string, Node> children;
  /// The `$name` child: its name (without '$') and its rules.
  std::string wildcardName;
  std::unique_ptr<Node> wildcard;
};

namespace {

using Expression = DatabaseRules::Expression;
using Node = DatabaseRules::Node;
using Variables = std::vector<std::pair<std::string, std::string>>;

/// What an expression evaluates to.
struct RuleValue {
  // Auth carries no data, so any two signed-in auth values compare equal whatever their uids, and
  // Auth never equals Null.
  enum class Kind { Null, Bool, Text, Auth } kind = Kind::Null;
  bool flag = false;
  std::string text;
  bool operator==(const RuleValue&) const = default;
};

/// Evaluates; none when the expression cannot be evaluated.
std::optional<RuleValue> evaluate(const Expression& e, const std::optional<DatabaseAuth>& auth,
                                  const Variables& variables) {
  using K = Expression::Kind;
  auto boolean = [](bool flag) { return RuleValue{RuleValue::Kind::Bool, flag, {}}; };
  // None unless the operand yields a Bool, so a `!` or chain over anything else evaluates to
  // nothing rather than to false.
  auto asBool = [&](const Expression& operand) -> std::optional<bool> {
    auto value = evaluate(operand, auth, variables);
    if (!value || value->kind != RuleValue::Kind::Bool) return std::nullopt;
    return value->flag;
  };
  switch (e.kind) {
    case K::True: return boolean(true);
    case K::False: return boolean(false);
    case K::Null: return RuleValue{};
    // Null exactly while nobody is signed in, which makes `auth == null` true then and `auth !=
    // null` true otherwise.
    case K::Auth: return auth ? RuleValue{RuleValue::Kind::Auth, false, {}} : RuleValue{};
    case K::AuthUid:
      if (!auth) return std::nullopt;  // a member of null
      return RuleValue{RuleValue::Kind::Text, false, auth->uid};
    case K::Variable:
      // readNode refuses a `$` name already bound above, so at most one binding can match.
      for (auto it = variables.rbegin(); it != variables.rend(); ++it)
        if (it->first == e.variable) return RuleValue{RuleValue::Kind::Text, false, it->second};
      return std::nullopt;
    case K::Not: {
      auto operand = asBool(*e.left);
      if (!operand) return std::nullopt;
      return boolean(!*operand);
    }
    case K::And:
    case K::Or: {
      // From the left, up to the first term that decides.
      const bool deciding = e.kind == K::Or;
      // Terms after the deciding one are never evaluated: signed out, `true || auth.uid == $uid`
      // grants, but `auth.uid == $uid || true` is none at its first term and grants nothing.
      for (const auto& term : e.terms) {
        auto flag = asBool(*term);
        if (!flag) return std::nullopt;
        if (*flag == deciding) return boolean(deciding);
      }
      return boolean(!deciding);
    }
    case K::Equal:
    case K::NotEqual: {
      auto left = evaluate(*e.left, auth, variables), right = evaluate(*e.right, auth, variables);
      if (!left || !right) return std::nullopt;
      // Values are equal only when their kind, flag and text all match, so a text never equals
      // null.
      return boolean((*left == *right) == (e.kind == K::Equal));
    }
  }
  // Only reached for a kind outside the enum.
  return std::nullopt;
}

bool grants(const Expression* rule, const std::optional<DatabaseAuth>& auth, const Variables& variables) {
  // No rule at the location grants nothing; the walk in allows then goes on below.
  if (!rule) return false;
  auto value = evaluate(*rule, auth, variables);
  return value && value->kind == RuleValue::Kind::Bool && value->flag;
}

/// Reads one rule's expression text.
class ExpressionParser {
 public:
  // Both the text and the variables are held by reference, so they must outlive the parser;
  // readNode keeps them alive for the parse.
  ExpressionParser(std::string_view text, const std::vector<std::string>& variables)
      : text_(text), variables_(variables) {}

  /// None, with the reason in `error_`, when it is not an expression of the subset.
  std::unique_ptr<Expression> parse() {
    // Precedence from loosest to tightest: `||`, `&&`, a single comparison, then `!` and
    // parentheses.
    auto expression = parseOr();
    if (!expression) return nullptr;
    skipBlanks();
    if (at_ < text_.size()) return fail("unexpected \"" + std::string(1, text_[at_]) + "\"");
    // Reported at character 1 because the whole rule is at fault, as in a rule that is just
    // "auth".
    if (!expression->isBoolean()) return fail("the rule is not true or false", 0);
    return expression;
  }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<Expression> fail(std::string message) { return fail(std::move(message), at_); }
  std::unique_ptr<Expression> fail(std::string message, size_t where) {
    // Only the first message is kept, and positions are counted from 1.
    if (error_.empty()) error_ = message + " at character " + std::to_string(where + 1);
    return nullptr;
  }
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool take(std::string_view token) {
    skipBlanks();
    // substr clamps at the end of the text, so at the end no non-empty token matches.
    if (text_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    return true;
  }
  static std::unique_ptr<Expression> make(Expression::Kind kind, std::unique_ptr<Expression> left = nullptr,
                                          std::unique_ptr<Expression> right = nullptr) {
    auto e = std::make_unique<Expression>();
    e->kind = kind;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
  }
  /// A chain of `kind` (&& or ||) over terms that `parseTerm` reads.
  template <class ParseTerm>
  std::unique_ptr<Expression> parseChain(Expression::Kind kind, std::string_view token, ParseTerm parseTerm) {
    std::vector<std::unique_ptr<Expression>> terms;
    auto term = parseTerm();
    if (!term) return nullptr;
    terms.push_back(std::move(term));
    while (true) {
      skipBlanks();
      const size_t where = at_;
      if (!take(token)) break;
      term = parseTerm();
      if (!term) return nullptr;
      // The terms before were checked as they came, all but the first.
      if (!terms.front()->isBoolean() || !term->isBoolean())
        return fail(std::string(token) + " needs true or false on both sides", where);
      terms.push_back(std::move(term));
    }
    // A lone term is passed up unwrapped, and its caller checks whether it is boolean.
    if (terms.size() == 1) return std::move(terms.front());
    auto chain = make(kind);
    chain->terms = std::move(terms);
    return chain;
  }
  std::unique_ptr<Expression> parseOr() {
    return parseChain(Expression::Kind::Or, "||", [this] { return parseAnd(); });
  }
  std::unique_ptr<Expression> parseAnd() {
    return parseChain(Expression::Kind::And, "&&", [this] { return parseComparison(); });
  }
  std::unique_ptr<Expression> parseComparison() {
    auto left = parseUnary();
    if (!left) return nullptr;
    skipBlanks();
    const size_t where = at_;
    Expression::Kind kind;
    // The three-character forms are tried first; otherwise "==" would match "===" and leave an "="
    // behind.
    if (take("===") || take("==")) {
      kind = Expression::Kind::Equal;
    } else if (take("!==") || take("!=")) {
      kind = Expression::Kind::NotEqual;
    } else {
      return left;
    }
    auto right = parseUnary();
    if (!right) return nullptr;
    // `!true == false` is refused here rather than read as either grouping.
    if (left->kind == Expression::Kind::Not || right->kind == Expression::Kind::Not)
      return fail("put a negation that is compared in parentheses", where);
    return make(kind, std::move(left), std::move(right));
  }
  std::unique_ptr<Expression> parseUnary() {
    skipBlanks();
    const size_t where = at_;
    // Both `!` and `(` count as a level of nesting.
    if (at_ < text_.size() && (text_[at_] == '!' || text_[at_] == '(')) {
      // Each level is a few calls here and in the evaluation, and a level
      // of the tree: a deep one would end the process instead of refusing.
      if (nesting_ == MaxNesting)
        return fail("the rule nests deeper than " + std::to_string(MaxNesting) + " levels of ( and !", where);
      ++nesting_;
      auto inner = parseNested(where);
      // Restored on failure too, so nesting_ counts only the current depth.
      --nesting_;
      return inner;
    }
    return parseOperand(where);
  }
  /// A `!` or parenthesised expression at `where`.
  std::unique_ptr<Expression> parseNested(size_t where) {
    if (take("!")) {
      // An `!=` where an operand should start is refused instead of read as a negation.
      if (at_ < text_.size() && text_[at_] == '=') return fail("unexpected \"=\"");
      auto operand = parseUnary();
      if (!operand) return nullptr;
      if (!operand->isBoolean()) return fail("! needs true or false", where);
      return make(Expression::Kind::Not, std::move(operand));
    }
    // Always succeeds here: parseUnary only calls this at a '!' or '('.
    take("(");
    auto inner = parseOr();
    if (!inner) return nullptr;
    if (!take(")")) return fail("expected \")\"");
    return inner;
  }
  std::unique_ptr<Expression> parseOperand(size_t where) {
    // '$' counts as a letter, so "$uid" is read as one word, and digits may follow the first
    // character.
    std::string word = identifier();
    if (word.empty()) {
      if (at_ >= text_.size()) return fail("the rule ends too early");
      return fail("unexpected \"" + std::string(1, text_[at_]) + "\"");
    }
    if (word == "true") return make(Expression::Kind::True);
    if (word == "false") return make(Expression::Kind::False);
    if (word == "null") return make(Expression::Kind::Null);
    if (word == "auth") {
      if (!take(".")) return make(Expression::Kind::Auth);
      const size_t member = at_;
      std::string name = identifier();
      // A dot with nothing readable after it gives an empty member name and is refused.
      if (name != "uid") return fail("auth has no member \"" + name + "\" here (only auth.uid)", member);
      return make(Expression::Kind::AuthUid);
    }
    if (word[0] == '$') {
      bool known = false;
      // The stored names have no '$', so the word is compared without its first character.
      for (const auto& variable : variables_) known = known || variable == word.substr(1);
      if (!known) return fail("unknown variable " + word, where);
      auto e = make(Expression::Kind::Variable);
      e->variable = word.substr(1);
      return e;
    }
    return fail("unknown name \"" + word + "\"", where);
  }
  std::string identifier() {
    skipBlanks();
    const size_t start = at_;
    auto first = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
    auto next = [&](char c) { return first(c) || (c >= '0' && c <= '9'); };
    if (at_ < text_.size() && first(text_[at_])) {
      ++at_;
      while (at_ < text_.size() && next(text_[at_])) ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  /// Levels of parentheses and `!` an expression may nest.
  static constexpr size_t MaxNesting = 64;

  std::string_view text_;
  const std::vector<std::string>& variables_;
  size_t at_ = 0;
  size_t nesting_ = 0;
  std::string error_;
};

/// Reads the rules of one location; false with `error` set when they are not rules of the subset.
bool readNode(const DatabaseValue& json, const std::string& where, std::vector<std::string>& variables, Node& node,
              std::string& error) {
  // `where` is the slash path used in messages, and `variables` is the stack of `$` names of the
  // wildcards enclosing this location. The walk stops at the first problem it finds.
  if (!json.isObject()) {
    error = where + ": expected an object of rules";
    return false;
  }
  for (const auto& [key, value] : json.children()) {
    const std::string at = where + "/" + key;
    if (key == ".read" || key == ".write") {
      std::unique_ptr<Expression> rule;
      // A JSON true or false becomes a True or False node without parsing.
      if (value.kind() == DatabaseValue::Kind::Bool) {
        rule = std::make_unique<Expression>();
        rule->kind = value.boolValue() ? Expression::Kind::True : Expression::Kind::False;
      } else if (value.kind() == DatabaseValue::Kind::String) {
        ExpressionParser parser(value.stringValue(), variables);
        rule = parser.parse();
        if (!rule) {
          error = at + ": " + parser.error();
          return false;
        }
      } else {
        error = at + ": a rule is true, false or an expression in a text";
        return false;
      }
      (key == ".read" ? node.read : node.write) = std::move(rule);
    } else if (key == ".indexOn") {
      // Only how the hosted service finds children: nothing to allow or refuse.
    } else if (key.empty() || key[0] == '.') {
      // ".validate" and the like restrict writes: ignoring one would allow
      // what its author meant to refuse.
      error = at + ": \"" + key + "\" is not a rule this database reads (only .read and .write)";
      return false;
    } else if (key[0] == '$') {
      const std::string name = key.substr(1);
      // The name after '$' must itself be a valid key.
      if (DatabasePath::keyError(name)) {
        error = at + ": not a variable name";
        return false;
      }
      if (node.wildcard) {
        error = at + ": a location has one $ variable at most (also " + where + "/$" + node.wildcardName + ")";
        return false;
      }
      // A name cannot shadow one above it, which keeps each variable lookup in evaluate
      // unambiguous.
      for (const auto& variable : variables)
        if (variable == name) {
          error = at + ": $" + name + " is already a variable above";
          return false;
        }
      node.wildcardName = name;
      node.wildcard = std::make_unique<Node>();
      variables.push_back(name);
      const bool read = readNode(value, at, variables, *node.wildcard, error);
      // Popped whether or not the subtree was read, so sibling keys never see this name.
      variables.pop_back();
      if (!read) return false;
    } else {
      if (auto problem = DatabasePath::keyError(key)) {
        error = at + ": " + *problem;
        return false;
      }
      // operator[] creates the child node before it is read; a failure discards the whole tree
      // anyway.
      if (!readNode(value, at, variables, node.children[key], error)) return false;
    }
  }
  return true;
}

}  // namespace

DatabaseRules DatabaseRules::allowAll() {
  DatabaseRules rules;
  rules.allowAll_ = true;
  return rules;
}

// Its root_ is null and allowAll_ is false, so allows finds no node and refuses every path.
DatabaseRules DatabaseRules::refuseAll() { return DatabaseRules(); }

std::optional<DatabaseRules> DatabaseRules::parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<DatabaseRules> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::string jsonError;
  auto json = DatabaseValue::fromJSON(text, &jsonError);
  if (!json) return fail("not JSON: " + jsonError);
  // A non-object document, and an object with any key beside "rules", are both refused.
  const DatabaseValue* rulesJSON = json->isObject() ? json->child("rules") : nullptr;
  if (!rulesJSON || json->children().size() != 1) return fail("expected an object with one key, \"rules\"");
  // Held as shared_ptr to const, so copies of DatabaseRules share one read-only tree.
  auto root = std::make_shared<Node>();
  std::vector<std::string> variables;
  std::string problem;
  if (!readNode(*rulesJSON, "rules", variables, *root, problem)) return fail(problem);
  DatabaseRules rules;
  rules.root_ = std::move(root);
  return rules;
}

bool DatabaseRules::canRead(const DatabasePath& path, const std::optional<DatabaseAuth>& auth) const {
  return allows(false, path, auth);
}

bool DatabaseRules::canWrite(const DatabasePath& path, const std::optional<DatabaseAuth>& auth) const {
  return allows(true, path, auth);
}

// With `users/$uid/.write: auth.uid === $uid`, a write to /users/alice/posts by uid alice passes
// the root and "users", binds uid=alice at the wildcard, and is granted there. For uid bob the
// rule is false, and "posts" has no node below it, so the write is refused.
bool DatabaseRules::allows(bool write, const DatabasePath& path, const std::optional<DatabaseAuth>& auth) const {
  if (allowAll_) return true;
  const Node* node = root_.get();
  Variables variables;
  for (size_t depth = 0; node; ++depth) {
    // Each node's rule is checked before the walk descends, so a grant higher up wins over
    // anything below it.
    if (grants((write ? node->write : node->read).get(), auth, variables)) return true;
    // Rules below the path itself are never consulted for it.
    if (depth == path.depth()) break;
    const std::string& key = path.keys()[depth];
    auto named = node->children.find(key);
    if (named != node->children.end()) {
      node = &named->second;
    } else if (node->wildcard) {
      variables.emplace_back(node->wildcardName, key);
      node = node->wildcard.get();
    } else {
      // Past the deepest matching rule nothing more can grant.
      node = nullptr;
    }
  }
  return false;
}
