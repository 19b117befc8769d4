#pragma once
// The command-line options of the headless host (see helpText).
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

class HeadlessHostOptions {
 public:
  /// An option found bad only once the launch has begun, when what the app
  /// reads makes it so (an option for a backend the app has none of, a file
  /// read only by a library the app loads): the launch stops with the
  /// status of bad options.
  class BadOption : public std::invalid_argument {
   public:
    using std::invalid_argument::invalid_argument;
  };

  /// Reads the options that follow the program name. An unknown option, a
  /// stray word or an option without its value throws
  /// std::invalid_argument with a message for the user.
  static HeadlessHostOptions parse(std::span<const std::string> arguments);
  /// What --help prints: options, script commands, targets, dump format
  /// and exit status.
  static std::string helpText(std::string_view program);
  /// The script commands, as helpText lists them (the `help` command).
  static std::string commandsText();

  /// --script FILE; none: standard input.
  std::optional<std::string> scriptPath;
  /// --bundle DIR; none: the folder of the executable.
  std::optional<std::string> bundlePath;
  /// --data-dir DIR; none: the data root's default folder.
  std::optional<std::string> dataDirectory;
  /// --contacts FILE_OR_DIR: the address book (vCard files).
  std::optional<std::string> contactsPath;
  /// --page-height N: what web pages answer for their content height.
  std::optional<double> pageHeight;
  /// --virtual-clock: time moves only when the script waits.
  bool virtualClock = false;
  /// --network on|off (--offline: off): the network's state forced, until
  /// the script's "network" command; none: the machine's state, followed.
  std::optional<bool> network;
  /// --route-table FILE: the machine's routing table read from FILE.
  std::optional<std::string> routeTable;
  /// --help
  bool help = false;
};
