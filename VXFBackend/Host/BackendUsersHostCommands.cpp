/*
 * Implements `backend users`, the `auth reset` command and the "user" entry of the backend dump.
 * currentUserManager and currentAuth hold the shared checks, which run in order: a running
 * application, a user manager, an authentication client, and embedded rather than hosted accounts.
 * Each failed check throws its reason. `auth reset` starts an asynchronous password reset and
 * turns the main loop itself until the callback has answered.
 */
#include "VXFBackend/Host/BackendUsersHostCommands.h"

#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/HeadlessHostCommand.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace BackendUsersHostCommands {

namespace {

/// The running application's user manager.
Ref<BackendUserAuthManager> currentUserManager() {
  auto application = VXApplication::current();
  if (!application) throw std::runtime_error("no application is running");
  auto manager = cast<BackendUserAuthManager>(application->backendUserAuthManager());
  if (!manager) throw std::runtime_error("the application has no user manager");
  return manager;
}

/// The running application's authentication client, its embedded accounts
/// usable; `hosted`: what the command does only on those, said when the
/// accounts are the hosted service's.
Ref<FIRAuth> currentAuth(const char* hosted) {
  Ref<FIRAuth> auth = currentUserManager()->getAuth();
  if (!auth) throw std::runtime_error(BackendFirebaseAppsManager::missingAppReason(VXApplication::current()));
  // The caller's text completes the message, for example "the backend accounts are hosted: backend
  // users lists the embedded project's accounts only".
  if (auth->app() && auth->app()->hostedConfig())
    throw std::runtime_error(std::string("the backend accounts are hosted: ") + hosted);
  if (!auth->accounts()) throw std::runtime_error("the backend accounts cannot be used");
  return auth;
}

/// Milliseconds since 1970 as "2026-12-13T09:30:00Z".
std::string isoDate(int64_t milliseconds) {
  // Integer division drops the milliseconds: 1500 gives second 1, so "1970-01-01T00:00:01Z". A
  // four-digit year needs 20 characters plus the terminator, well within the 32-byte buffer.
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void authCommand(const HeadlessHostCommand& command, std::ostream& out) {
  const auto& args = command.arguments;
  // Exactly three words: "reset", the code and the new password.
  if (args.size() != 3 || args[0] != "reset") throw std::runtime_error("usage: auth reset CODE PASSWORD");
  Ref<FIRAuth> auth = currentAuth("auth reset sets passwords of the embedded project's accounts only");
  struct Answer {
    bool done = false;
    Ref<NSError> error;
  };
  // The answer lives on the heap and is shared with the callback, so a callback that fires after
  // this command has thrown still writes to a live object.
  auto answer = std::make_shared<Answer>();
  auth->confirmPasswordResetWithCode(args[1], args[2], [answer](const Ref<NSError>& error) {
    answer->done = true;
    answer->error = error;
  });
  // Each round lets the host settle and then runs one loop turn; after more than 1000 turns
  // without an answer the command fails. The bound counts turns, not time.
  for (int turns = 0; !answer->done; ++turns) {
    HeadlessHostExtensions::settle();
    RunLoop::main().runTurn();
    if (turns > 1000 && !answer->done) throw std::runtime_error("the backend accounts did not answer");
  }
  // The error's description is shown followed by its numeric code in parentheses.
  if (answer->error)
    throw std::runtime_error(answer->error->localizedDescription() + " (" + std::to_string(answer->error->code()) +
                             ")");
  out << "ok\n" << std::flush;
}

id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

}  // namespace

// Only the word "users" is accepted; lines follow the order in which accounts() returns them.
void runUsers(const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() != 1) throw std::runtime_error("usage: backend users");
  for (const AuthAccounts::Account& account :
       currentAuth("backend users lists the embedded project's accounts only")->accounts()->accounts())
    out << account.uid << '\t' << account.email << '\t' << isoDate(account.created) << '\n';
  out << std::flush;
}

id currentUserEntry() {
  auto application = VXApplication::current();
  // No application yields a null entry, while a missing manager or nobody signed in yields NSNull,
  // which keeps "no application" and "signed out" apart.
  if (!application) return nullptr;
  auto manager = cast<BackendUserAuthManager>(application->backendUserAuthManager());
  Ref<FIRUser> user = manager ? manager->currentFirebaseUser() : nullptr;
  if (!user) return NSNull::null();
  return std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{text("uid"), text(user->uid())}, {text("email"), text(user->email())}});
}

void registerWithHost() {
  HeadlessHostExtensions::addCommand("auth", &authCommand, BackendHostOptions::AuthCommandHelp,
                                     BackendHostOptions::AuthSecrets);
}

}  // namespace BackendUsersHostCommands
