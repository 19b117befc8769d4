#pragma once
// One line of a host script, split into the command's name and its
// arguments.
//
// Words are separated by blanks. Double quotes make one word of what they
// enclose, blanks included ("Sign in" is one word; "" is an empty word);
// inside quotes, \" stands for a quote and \\ for a backslash. Blank lines
// and lines whose first non-blank character is '#' hold no command.
//
// A command names itself in messages (a failed command's report) with
// its secret arguments masked and its long arguments cut, so that neither
// a password nor megabytes of data reach standard error.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class HeadlessHostCommand {
 public:
  /// Arguments that hold secrets: those at `positions` (0 is the first
  /// argument) when the first argument is `form`; an empty `form` matches
  /// every form of the command.
  struct Secret {
    std::string form;
    std::vector<size_t> positions;
  };
  /// How a secret argument is shown.
  static constexpr std::string_view SecretMark = "***";
  /// Arguments longer than this (in bytes) are shown cut: their first
  /// half of it, then "...(N bytes)".
  static constexpr size_t DescribedArgumentLimit = 80;

  /// Splits a line. A line without a command gives an empty name. An
  /// unterminated quote throws std::runtime_error.
  static HeadlessHostCommand parse(std::string_view line);
  /// A line that cannot be split, for messages: its first word (cut as a
  /// long argument is), then "..." when more follows.
  static std::string describeUnparsed(std::string_view line);

  bool isEmpty() const { return name.empty(); }
  /// The command as typed (its line without the blanks around it), for
  /// messages: each secret argument is shown as SecretMark, each argument
  /// longer than DescribedArgumentLimit is cut (and quoted where needed).
  std::string description(const std::vector<Secret>& secrets = {}) const;
  /// The line after the name and the first `words` arguments, as written,
  /// without the blanks around it: the last argument of a command that
  /// takes the rest of its line (JSON text, with its quotes and blanks).
  /// Quoted words before it count as one word each.
  std::string restAfter(size_t words) const;

  std::string name;
  std::vector<std::string> arguments;
  /// The line as written.
  std::string line;
};
