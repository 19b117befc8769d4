#pragma once
// What a library adds to the headless host: commands, options and sections
// of `dump --json`, registered by name (from the library's registration
// function), and a wait for the library's own threads, so that the host's
// "run until idle" after each command includes their answers.
//
// Registration and use are on the main thread.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Runtime/Ref.h"
#include "Platform/UIKit/HeadlessHostCommand.h"

class HeadlessHostExtensions {
 public:
  /// Runs a command (its arguments, and the line as written); throws
  /// std::runtime_error saying why it fails.
  using Command = std::function<void(const HeadlessHostCommand& command, std::ostream& out)>;
  /// Takes an option's value; throws std::invalid_argument for a bad one.
  using Option = std::function<void(const std::string& value)>;
  /// Takes an option that has no value; throws std::invalid_argument when
  /// it may not be given so.
  using Switch = std::function<void()>;
  /// The section's value (a JSON-ready object), or none to leave it out.
  using Section = std::function<id()>;
  /// Waits until the library's threads have nothing left to do; answers
  /// whether there was anything.
  using Settle = std::function<bool()>;

  /// Adds (or replaces) a command; `secrets`: its arguments that messages
  /// never show (HeadlessHostCommand::description).
  static void addCommand(const std::string& name, Command command, std::string help,
                         std::vector<HeadlessHostCommand::Secret> secrets = {});
  static void addOption(const std::string& name, Option option, std::string help);
  static void addSwitch(const std::string& name, Switch option, std::string help);
  static void addDumpSection(const std::string& name, Section section);
  static void addSettle(Settle settle);

  /// The command or option of that name, or none.
  static const Command* command(std::string_view name);
  static const Option* option(std::string_view name);
  static const Switch* switchOption(std::string_view name);
  /// The secret arguments the command of that name declared.
  static std::vector<HeadlessHostCommand::Secret> secrets(std::string_view name);
  /// Every section that has a value, by name.
  static std::vector<std::pair<std::string, id>> dumpSections();
  /// Runs every settle; answers whether any had work.
  static bool settle();
  /// The help lines of the options (by name, switches among them) and of
  /// the commands added, or "" when none.
  static std::string helpText();
  /// The help lines of the commands added, or "" when none.
  static std::string commandsHelpText();
};
