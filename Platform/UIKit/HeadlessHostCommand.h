#pragma once
// One line of a host script, split into the command's name and its
// arguments.
//
// Words are separated by blanks. Double quotes make one word of what they
// enclose, blanks included ("Sign in" is one word; "" is an empty word);
// inside quotes, \" stands for a quote and \\ for a backslash. Blank lines
// and lines whose first non-blank character is '#' hold no command.
#include <string>
#include <string_view>
#include <vector>

class HeadlessHostCommand {
 public:
  /// Splits a line. A line without a command gives an empty name. An
  /// unterminated quote throws std::runtime_error.
  static HeadlessHostCommand parse(std::string_view line);

  bool isEmpty() const { return name.empty(); }
  /// The command with its arguments, quoted where needed, for messages.
  std::string description() const;

  std::string name;
  std::vector<std::string> arguments;
  /// The line as written, for a command whose last argument is taken as it
  /// stands (JSON text, with its quotes).
  std::string line;
};
