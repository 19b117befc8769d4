/*
 * Keeps what libraries add to the headless host in one registry and answers the host's lookups
 * from it. Commands, options and switches sit in maps by name whose std::less<> lets a string_view
 * find them without a copy; adding a name again replaces its entry in place. Sections keep the
 * order of their first addition and settles run in the order added. Pointers answered by command,
 * option and switchOption stay valid because nothing is ever removed, but they see any later
 * replacement.
 */
#include "Platform/UIKit/HeadlessHostExtensions.h"

#include <map>

namespace {

struct RegisteredCommand {
  HeadlessHostExtensions::Command run;
  std::string help;
  std::vector<HeadlessHostCommand::Secret> secrets;
};

struct Registry {
  std::map<std::string, RegisteredCommand, std::less<>> commands;
  std::map<std::string, std::pair<HeadlessHostExtensions::Option, std::string>, std::less<>> options;
  std::map<std::string, std::pair<HeadlessHostExtensions::Switch, std::string>, std::less<>> switches;
  std::vector<std::pair<std::string, HeadlessHostExtensions::Section>> sections;
  std::vector<HeadlessHostExtensions::Settle> settles;
};

Registry& registry() {
  // A function-local static is built on first call, so a registration running from another file's
  // static initializer still finds it ready.
  static Registry made;
  return made;
}

}  // namespace

void HeadlessHostExtensions::addCommand(const std::string& name, Command command, std::string help,
                                        std::vector<HeadlessHostCommand::Secret> secrets) {
  registry().commands[name] = {std::move(command), std::move(help), std::move(secrets)};
}

void HeadlessHostExtensions::addOption(const std::string& name, Option option, std::string help) {
  registry().options[name] = {std::move(option), std::move(help)};
}

void HeadlessHostExtensions::addSwitch(const std::string& name, Switch option, std::string help) {
  registry().switches[name] = {std::move(option), std::move(help)};
}

void HeadlessHostExtensions::addDumpSection(const std::string& name, Section section) {
  // A section added again under its name keeps its first place in the dump, with the new function.
  for (auto& entry : registry().sections)
    if (entry.first == name) {
      entry.second = std::move(section);
      return;
    }
  registry().sections.emplace_back(name, std::move(section));
}

void HeadlessHostExtensions::addSettle(Settle settle) { registry().settles.push_back(std::move(settle)); }

const HeadlessHostExtensions::Command* HeadlessHostExtensions::command(std::string_view name) {
  auto found = registry().commands.find(name);
  return found == registry().commands.end() ? nullptr : &found->second.run;
}

std::vector<HeadlessHostCommand::Secret> HeadlessHostExtensions::secrets(std::string_view name) {
  auto found = registry().commands.find(name);
  // Answered by copy; an unknown name gives no secrets, so its description masks nothing.
  return found == registry().commands.end() ? std::vector<HeadlessHostCommand::Secret>() : found->second.secrets;
}

const HeadlessHostExtensions::Option* HeadlessHostExtensions::option(std::string_view name) {
  auto found = registry().options.find(name);
  return found == registry().options.end() ? nullptr : &found->second.first;
}

const HeadlessHostExtensions::Switch* HeadlessHostExtensions::switchOption(std::string_view name) {
  auto found = registry().switches.find(name);
  return found == registry().switches.end() ? nullptr : &found->second.first;
}

std::vector<std::pair<std::string, id>> HeadlessHostExtensions::dumpSections() {
  std::vector<std::pair<std::string, id>> sections;
  for (const auto& [name, section] : registry().sections)
    if (id value = section()) sections.emplace_back(name, std::move(value));
  return sections;
}

bool HeadlessHostExtensions::settle() {
  bool any = false;
  // The call comes before `|| any` so every settle runs even after one has reported work; the
  // other order would stop calling them.
  for (const auto& settle : registry().settles) any = settle() || any;
  return any;
}

std::string HeadlessHostExtensions::helpText() {
  std::map<std::string_view, std::string_view> options;
  // Options and switches merge into one map sorted by name, so their help lines come out in name
  // order; a switch sharing an option's name replaces that option's line.
  for (const auto& [name, entry] : registry().options) options[name] = entry.second;
  for (const auto& [name, entry] : registry().switches) options[name] = entry.second;
  std::string text;
  for (const auto& [name, help] : options) text += std::string(help) + "\n";
  return text + commandsHelpText();
}

std::string HeadlessHostExtensions::commandsHelpText() {
  std::string text;
  // Commands come out in name order, each help text on its own line.
  for (const auto& [name, entry] : registry().commands) text += entry.help + "\n";
  return text;
}
