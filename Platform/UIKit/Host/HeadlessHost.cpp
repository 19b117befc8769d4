#include "Platform/UIKit/Host/HeadlessHost.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include <unistd.h>

#include "Platform/AuthenticationServices/ASAuthorizationController.h"
#include "Platform/CircularSlider/CircularSlider.h"
#include "Platform/Contacts/CNContactStore.h"
#include "Platform/Foundation/FileWriteReports.h"
#include "Platform/Foundation/ISO8601DateText.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/Foundation/PrintableText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SystemClock.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/QRCodeReader/QRCodeReaderViewController.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/Runtime/UncaughtExceptions.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "Platform/StoreKit/SKStoreReviewController.h"
#include "Platform/UIKit/HeadlessHostCommand.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "Platform/UIKit/HeadlessHostFile.h"
#include "Platform/UIKit/Host/HeadlessHostMessages.h"
#include "Platform/UIKit/Host/HeadlessHostOptions.h"
#include "Platform/UIKit/Host/HeadlessHostScreens.h"
#include "Platform/UIKit/Host/HeadlessHostTarget.h"
#include "Platform/UIKit/Host/HostDump.h"
#include "Platform/UIKit/Host/HostFileSave.h"
#include "Platform/UIKit/Host/HostOutput.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UIPasteboard.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "Platform/WebKit/WKWebView.h"

namespace fs = std::filesystem;
using Messages = HeadlessHostMessages;

namespace {

// Control events, as the platform numbers them.
constexpr NSUInteger TouchUpInside = 1 << 6;
constexpr NSUInteger EditingChanged = 1 << 17;

id number(long long value) { return NSNumber::numberWithLongLong(value); }
id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

bool answersTrue(const id& object, std::string_view selector) {
  auto answer = cast<NSNumber>(Messages::send(object, selector));
  return answer && answer->boolValue();
}

/// Whether the object answers `selector` with false (a view without an
/// `isEnabled` is enabled).
bool answersFalse(const id& object, std::string_view selector) {
  return Messages::responds(object, selector) && !answersTrue(object, selector);
}

/// A name or word from the script or the app in a message, its control
/// characters escaped: a NUL would cut the message where it is passed on
/// as a C string.
std::string quoted(const std::string& name) { return "'" + PrintableText::escaped(name) + "'"; }

NSInteger parseIndex(const std::string& word, const char* what) {
  NSInteger value = -1;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 0)
    throw std::runtime_error(std::string(what) + " must be a whole number from 0, not " + quoted(word));
  return value;
}

/// The row of `select`: "ROW", "ROW SECTION" or "SECTION:ROW".
std::pair<NSInteger, NSInteger> parseRowAndSection(const std::vector<std::string>& args) {
  if (args.size() == 3) return {parseIndex(args[1], "ROW"), parseIndex(args[2], "SECTION")};
  const std::string& word = args[1];
  if (size_t colon = word.find(':'); colon != std::string::npos)
    return {parseIndex(word.substr(colon + 1), "ROW"), parseIndex(word.substr(0, colon), "SECTION")};
  return {parseIndex(word, "ROW"), 0};
}

double parseOffset(const std::string& word, const char* what = "Y") {
  double value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
    throw std::runtime_error(std::string(what) + " must be a number, not " + quoted(word));
  return value;
}

double parseSeconds(const std::string& word) {
  double value = -1;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || value < 0)
    throw std::runtime_error("SECONDS must be a number from 0, not " + quoted(word));
  return value;
}

/// The text of a script read as it comes (a named pipe, a terminal,
/// standard input): a read that fails, or goes past the cap, is the
/// refusal of --script (or of standard input), thrown through the stream
/// that reads the lines when its exceptions include badbit.
class StreamedScript : public std::streambuf {
 public:
  explicit StreamedScript(HeadlessHostFile& file) : file_(file) {}

 protected:
  int_type underflow() override {
    if (gptr() == egptr()) {
      size_t count = 0;
      try {
        count = file_.read(buffer_, sizeof buffer_);
      } catch (const std::invalid_argument& error) { throw HeadlessHostOptions::BadOption(error.what()); }
      if (count == 0) return traits_type::eof();
      setg(buffer_, buffer_, buffer_ + count);
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  HeadlessHostFile& file_;
  char buffer_[4096];
};

/// Refuses an address book given to --contacts that the contacts could not
/// read, with their own rules (regular files within a cap): a folder that
/// cannot be listed, or a vCard file that cannot be opened or read through.
void checkAddressBook(const std::string& source) {
  std::string failure;
  const std::vector<std::string> files = CNContactStore::sourceFiles(source, &failure);
  if (!failure.empty()) throw HeadlessHostFile::refusal(source, "the contacts folder", "--contacts", failure);
  for (const std::string& file : files)
    HeadlessHostFile(file, "the contacts file", "--contacts", OutsideFile::MaxAddressBookBytes,
                     HeadlessHostFile::Kinds::regularOnly)
        .checkReads();
}

/// The class of that runtime name; else the one class named "<module>.name".
ObjCClass* delegateClassNamed(std::string_view name) {
  if (ObjCClass* cls = objc::classNamed(name)) return cls;
  ObjCClass* found = nullptr;
  const std::string suffix = "." + std::string(name);
  for (ObjCClass* cls : objc::registeredClasses()) {
    if (!cls->name().ends_with(suffix)) continue;
    if (found) return nullptr;  // more than one module has it: not a match
    found = cls;
  }
  return found;
}

/// What the system screen on top waits for, as the refusal of a command
/// that it stands in the way of; "" when none waits.
std::string answerAwaitedBy(const Ref<UIViewController>& presented) {
  if (cast<UIAlertController>(presented) || cast<UIActivityViewController>(presented))
    return "an alert is shown: answer it with 'alert BUTTON' first";
  if (cast<MFMailComposeViewController>(presented))
    return "a mail composer is shown: answer it with 'mail send' or 'mail cancel' first";
  if (cast<UIImagePickerController>(presented))
    return "an image picker is shown: answer it with 'pick FILE' or 'cancel' first";
  if (cast<QRCodeReaderViewController>(presented))
    return "a QR scanner is shown: answer it with 'scan FILE' or 'cancel' first";
  return "";
}

/// Refuses an answer to a screen that is not on top: says what is, or
/// `missing` when nothing waits.
[[noreturn]] void refuseAnswer(const Ref<UIViewController>& presented, const std::string& missing) {
  const std::string awaited = answerAwaitedBy(presented);
  throw std::runtime_error(awaited.empty() ? missing : awaited);
}

}  // namespace

HeadlessHost::HeadlessHost(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
  // A run that began inside the host's own work (a screen's load event
  // during the launch) is stopped where it began and named here.
  UncaughtExceptions::setReporter([this](const NSException& exception) { logException(exception); });
}

HeadlessHost::~HeadlessHost() {
  UncaughtExceptions::setReporter(nullptr);
  CNContactStore::setProblemReporter(nullptr);
  FileWriteReports::setListener(nullptr);
  if (auto application = UIApplication::sharedApplication(); application->delegate() == delegate_)
    application->setDelegate(nullptr);
}

int HeadlessHost::main(std::span<const std::string> argv, std::string_view principalClassName,
                       std::string_view delegateClassName, std::istream& standardInput) {
  const int status = run(argv, principalClassName, delegateClassName, standardInput);
  // What the run printed reaches its reader whole, or the run fails, as
  // cat's does.
  if (outputLost("error") && status == ExitSuccess) return ExitFailure;
  return status;
}

int HeadlessHost::run(std::span<const std::string> argv, std::string_view principalClassName,
                      std::string_view delegateClassName, std::istream& standardInput) {
  // A script in a regular file is read whole before the launch, so that a
  // read that fails stops the run before it starts; a pipe, a device or a
  // terminal is read as it comes. The process's standard input is read
  // the same way, with the same cap.
  const bool processInput = &standardInput == &std::cin;
  std::optional<std::istringstream> scriptText;
  std::optional<HeadlessHostFile> streamedScript;
  bool fromStandardInput = false;
  try {
    const auto options = HeadlessHostOptions::parse(argv.empty() ? argv : argv.subspan(1));
    if (options.help) {
      const std::string program = argv.empty() ? "app" : fs::path(argv[0]).filename().string();
      out_ << HeadlessHostOptions::helpText(program);
      if (const std::string added = HeadlessHostExtensions::helpText(); !added.empty())
        out_ << "\nAdded by the app and its libraries:\n" << added;
      out_ << std::flush;
      return ExitSuccess;
    }
    fromStandardInput = !options.scriptPath && processInput;
    if (options.scriptPath) streamedScript.emplace(*options.scriptPath, "the script", "--script");
    else if (fromStandardInput) streamedScript.emplace(HeadlessHostFile::standardInput());
    if (streamedScript && streamedScript->isRegular()) {
      scriptText.emplace(streamedScript->rest());
      streamedScript.reset();
    }
    if (options.routeTable)
      routeTable_ = HeadlessHostFile(*options.routeTable, "the route table", "--route-table").rest();
    if (options.contactsPath) checkAddressBook(*options.contactsPath);
    configure(options);
    // The app may find an option bad once it knows what it runs.
    if (!launch(principalClassName, delegateClassName)) return ExitFailure;
  } catch (const std::invalid_argument& error) {
    tell("error: " + std::string(error.what()) + " (see --help)");
    return ExitUsage;
  } catch (const std::runtime_error& error) {
    tell("error: " + std::string(error.what()));
    return ExitFailure;
  }
  if (scriptText) return runScript(*scriptText);
  if (!streamedScript) return runScript(standardInput);
  StreamedScript text(*streamedScript);
  std::istream script(&text);
  script.exceptions(std::ios::badbit);
  const bool atTerminal = fromStandardInput && isatty(STDIN_FILENO);
  if (atTerminal) out_ << PrintableText::escaped(greeting()) << "\n";
  return runScript(script, atTerminal);
}

void HeadlessHost::configure(const HeadlessHostOptions& options) {
  if (options.bundlePath) {
    std::error_code error;
    const fs::path bundle = fs::absolute(*options.bundlePath, error);
    if (error || !fs::is_directory(bundle, error))
      throw std::invalid_argument("no folder at --bundle " + quoted(*options.bundlePath));
    NSBundle::setMainBundlePath(bundle.string());
  }
  // Settings read so far belong to the former data root.
  NSUserDefaults::resetStandardUserDefaults();
  auto files = NSFileManager::defaultManager();
  std::error_code absoluteError;
  files->setDataRoot(options.dataDirectory ? fs::absolute(*options.dataDirectory, absoluteError).string() : "");
  Ref<NSError> error;
  if (absoluteError || !files->createDirectoryAtPath(files->dataRoot(), true, &error))
    throw std::invalid_argument("cannot make the data folder " + quoted(files->dataRoot()) +
                                (error ? ": " + error->localizedDescription() : ""));
  // A second process on the folder would overwrite this one's saves, and a
  // folder that cannot be written would lose every save: neither starts.
  if (!files->claimDataRoot(&error)) throw std::runtime_error(error->localizedDescription());
  if (options.network) {
    NetworkReachability::setReachable(*options.network);
  } else if (routeTable_) {
    NetworkReachability::followMachine(NetworkReachability::RouteTables::given(*routeTable_));
  } else if (VXFRunningTestsHelper::isRunningTests()) {
    // Tests in this process decide the network's state themselves.
    NetworkReachability::setReachable(true);
  } else {
    NetworkReachability::followMachine();
  }
  CNContactStore::setSourcePath(options.contactsPath);
  // Cards the address book skips, and files it cannot read, are told to
  // the user (the address book reads on a worker thread).
  CNContactStore::setProblemReporter([this, mutex = std::make_shared<std::mutex>()](const std::string& message) {
    std::lock_guard lock(*mutex);
    err_ << "contacts: " << PrintableText::escaped(message) << "\n" << std::flush;
  });
  // So are files the app could not store (a full disk, a refused folder).
  FileWriteReports::setListener([this](const std::string& message) {
    err_ << "files: " << PrintableText::escaped(message) << "\n" << std::flush;
  });
  // No page engine runs scripts: pages answer the height the user chose.
  WKWebView::setScriptEvaluator(nullptr);
  if (auto height = options.pageHeight) {
    WKWebView::setScriptEvaluator([height = *height](const WKWebView& view, const std::string& script) {
      if (script == "document.documentElement.scrollHeight")
        return WKWebView::ScriptAnswer{NSNumber::numberWithDouble(height), nullptr};
      if (script == "document.title")
        return WKWebView::ScriptAnswer{NSString::stringWithUTF8String(view.title().value_or("")), nullptr};
      return WKWebView::ScriptAnswer{};
    });
  }
  if (options.virtualClock) {
    // The virtual day starts now, so the app sees a plausible date.
    manualClock_ = std::make_shared<ManualClock>(SystemClock().dateNow());
    RunLoop::main().setClock(manualClock_);
  } else {
    manualClock_ = nullptr;
    RunLoop::main().setClock(std::make_shared<SystemClock>());
  }
  // The local notifications the data folder keeps wait again, on this clock.
  UNUserNotificationCenter::currentNotificationCenter()->restorePendingRequests();
}

bool HeadlessHost::launch(std::string_view principalClassName, std::string_view delegateClassName) {
  context_ = "launch";
  if (!principalClassName.empty() && principalClassName != UIApplication::staticClass()->name()) {
    tell("error: the application class must be UIApplication, not " + quoted(std::string(principalClassName)));
    return false;
  }
  ObjCClass* delegateClass = delegateClassNamed(delegateClassName);
  if (!delegateClass || !delegateClass->canCreateInstances()) {
    tell("error: no application delegate class named " + quoted(std::string(delegateClassName)));
    return false;
  }
  const FailureInjection::PlaceScope place(FailureInjection::Place::Kind::launch, {});
  try {
    renewBudget();
    delegate_ = delegateClass->createInstance();
    if (Messages::responds(delegate_, "init")) {
      // An initialiser may answer the object to use in place of the new one.
      const Slot made = objc::msgSend(delegate_, "init");
      if (made.isObject() && made.objectValue()) delegate_ = made.objectValue();
    }
    auto application = UIApplication::sharedApplication();
    application->setDelegate(delegate_);
    application->setApplicationState(UIApplicationStateInactive);
    application->clearOpenedURLs();
    UIPasteboard::generalPasteboard()->clear();
    SKStoreReviewController::resetRequestCount();
    for (const char* selector :
         {"application:willFinishLaunchingWithOptions:", "application:didFinishLaunchingWithOptions:"}) {
      if (Messages::responds(delegate_, selector))
        deliver([&] { Messages::send(delegate_, selector, {application, nullptr}); });
    }
    deliver([&] {
      NSNotificationCenter::defaultCenter()->postNotificationName("UIApplicationDidFinishLaunchingNotification",
                                                                  application);
    });
    drain();
    application->setApplicationState(UIApplicationStateActive);
    tellApplication("applicationDidBecomeActive:", "UIApplicationDidBecomeActiveNotification");
    drain();
  } catch (const BrokenInvariant& error) {
    tell("Fatal error: " + error.message());
    return false;
  } catch (const HeadlessHostOptions::BadOption&) { throw; } catch (const std::exception& error) {
    tell("error: the launch failed: " + std::string(error.what()));
    return false;
  }
  launched_ = true;
  return true;
}

int HeadlessHost::runScript(std::istream& script, bool interactive) {
  interactive_ = interactive;
  std::string line;
  int lineNumber = 0;
  // A prompt that cannot be written ends the run: no one sees it.
  const auto prompt = [&] {
    if (interactive) out_ << "> ";
    return !interactive || !outputLost("error");
  };
  try {
    while (prompt() && std::getline(script, line)) {
      ++lineNumber;
      context_ = "line " + std::to_string(lineNumber);
      HeadlessHostCommand command;
      try {
        command = HeadlessHostCommand::parse(line);
        if (command.isEmpty()) continue;
        const FailureInjection::PlaceScope place(FailureInjection::Place::Kind::hostCommand, line);
        bool goOn = true;
        renewBudget();
        deliver([&] { goOn = perform(command); });
        // `quit` leaves what is left to the termination's drain.
        if (goOn) drain();
        // Output that cannot be written ends the run, at a terminal too:
        // its reader would see nothing more.
        if (!out_.flush()) {
          outputLost(context_ + ": " + described(command, line));
          terminate();
          return ExitFailure;
        }
        if (!goOn) break;
      } catch (const BrokenInvariant&) { throw; } catch (const std::exception& error) {
        tell(context_ + ": " + described(command, line) + ": " + error.what());
        // A person at a terminal types the next command; a script stops at
        // its first failure.
        if (interactive) {
          drain();
          continue;
        }
        terminate();
        return ExitFailure;
      }
    }
    if (!terminate()) return ExitFailure;
  } catch (const BrokenInvariant& error) {
    tell(context_ + ": Fatal error: " + error.message());
    return ExitFailure;
  } catch (const HeadlessHostOptions::BadOption& error) {
    // The script's file failed a read: what is left of it is lost.
    tell("error: " + std::string(error.what()) + " (see --help)");
    terminate();
    return ExitUsage;
  }
  return ExitSuccess;
}

bool HeadlessHost::perform(const HeadlessHostCommand& command) {
  const auto& name = command.name;
  const auto& args = command.arguments;
  const auto usage = [&](size_t minimum, size_t maximum, const char* form) {
    if (args.size() < minimum || args.size() > maximum) throw std::runtime_error(std::string("usage: ") + form);
  };
  if (name == "dump") {
    usage(0, 1, "dump [--json]");
    if (!args.empty() && args[0] != "--json") throw std::runtime_error("usage: dump [--json]");
    dump(!args.empty());
  } else if (name == "tap") {
    usage(1, 1, "tap TARGET");
    tap(args[0]);
  } else if (name == "type" || name == "paste") {
    usage(2, 2,
          name == "type" ? "type TARGET TEXT (quote a TEXT with blanks)"
                         : "paste TARGET TEXT (quote a TEXT with blanks)");
    type(args[0], args[1], name == "type" ? Entry::keys : Entry::paste);
  } else if (name == "key") {
    if (args.size() != 2 || (args[1] != "return" && args[1] != "clear" && args[1] != "backspace"))
      throw std::runtime_error("usage: key TARGET return|clear|backspace");
    pressKey(args[0], args[1]);
  } else if (name == "search") {
    if (args.size() != 2 ||
        (args[1] != "search" && args[1] != "cancel" && args[1] != "bookmark" && args[1] != "results"))
      throw std::runtime_error("usage: search TARGET search|cancel|bookmark|results");
    pressSearchBarButton(args[0], args[1]);
  } else if (name == "select") {
    usage(2, 3, "select TARGET ROW | select TARGET SECTION:ROW (COMPONENT:ROW for a picker) | select TARGET VALUE");
    if (Ref<UIControl> control = valueControlAt(args[0])) {
      usage(2, 2, "select TARGET VALUE (a segment, a page, a date, on/off or a slider's value)");
      selectValue(args[0], control, args[1]);
    } else {
      const auto [row, section] = parseRowAndSection(args);
      select(args[0], row, section);
    }
  } else if (name == "scroll") {
    usage(2, 3, "scroll TARGET Y | scroll TARGET X Y | scroll TARGET top");
    if (args.size() == 2 && args[1] == "top") scrollToTop(args[0]);
    else if (args.size() == 3) scroll(args[0], parseOffset(args[1], "X"), parseOffset(args[2]));
    else scroll(args[0], std::nullopt, parseOffset(args[1]));
  } else if (name == "refresh") {
    usage(1, 1, "refresh TARGET");
    refresh(args[0]);
  } else if (name == "alert") {
    usage(1, 1, "alert BUTTON");
    answerAlert(args[0]);
  } else if (name == "share") {
    if (args.empty() || (args[0] == "save" && args.size() != 2) || (args[0] == "cancel" && args.size() != 1) ||
        (args[0] != "save" && args[0] != "cancel"))
      throw std::runtime_error("usage: share save PATH | share cancel");
    answerShareSheet(args);
  } else if (name == "pick") {
    usage(1, 1, "pick FILE");
    pickImage(args[0]);
  } else if (name == "cancel") {
    usage(0, 0, "cancel");
    cancelPickerOrScanner();
  } else if (name == "scan") {
    usage(1, 1, "scan FILE");
    scanFrame(args[0]);
  } else if (name == "mail") {
    if (args.size() != 1 || (args[0] != "send" && args[0] != "cancel"))
      throw std::runtime_error("usage: mail send | mail cancel");
    answerMailComposer(args[0] == "send");
  } else if (name == "signin") {
    if (args.size() != 1 || (args[0] != "OK" && args[0] != "cancel"))
      throw std::runtime_error("usage: signin OK | signin cancel");
    answerSignIn(args[0] == "OK");
  } else if (name == "help") {
    usage(0, 0, "help");
    out_ << HeadlessHostOptions::commandsText();
    if (const std::string added = HeadlessHostExtensions::commandsHelpText(); !added.empty())
      out_ << "\nCommands added by the app's libraries:\n" << added;
    out_ << std::flush;
  } else if (name == "tab") {
    usage(1, 1, "tab INDEX");
    selectTab(parseIndex(args[0], "INDEX"));
  } else if (name == "shake") {
    usage(0, 0, "shake");
    shake();
  } else if (name == "network") {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off" && args[0] != "auto"))
      throw std::runtime_error("usage: network on | network off | network auto");
    if (args[0] == "auto")
      NetworkReachability::followMachine(routeTable_ ? NetworkReachability::RouteTables::given(*routeTable_)
                                                     : NetworkReachability::RouteTables{});
    else NetworkReachability::setReachable(args[0] == "on");
  } else if (name == "wait") {
    usage(1, 1, "wait SECONDS");
    wait(parseSeconds(args[0]));
  } else if (name == "quit") {
    usage(0, 0, "quit");
    return false;
  } else if (const auto* extension = HeadlessHostExtensions::command(name)) {
    (*extension)(command, out_);
  } else {
    throw std::runtime_error("unknown command " + quoted(name) +
                             (interactive_ ? " (type help for the commands)" : " (see --help)"));
  }
  return true;
}

Ref<UIWindow> HeadlessHost::window() const {
  if (auto key = UIWindow::keyWindow()) return key;
  if (Messages::responds(delegate_, "window")) return cast<UIWindow>(Messages::send(delegate_, "window"));
  return nullptr;
}

void HeadlessHost::drain() {
  const FailureInjection::PlaceScope place(FailureInjection::Place::Kind::mainQueue, {});
  auto& loop = RunLoop::main();
  for (;;) {
    // A turn runs what was posted and due when it began; what its work
    // posts waits for the next turn.
    RunLoop::Turn turn(loop);
    for (bool turned = false; !turned;) {
      try {
        turn.run();
        turned = true;
      } catch (const NSException& exception) { logException(exception); }
    }
    // Work handed to the workers posts its outcome to the main queue.
    // So is the work of the libraries' own threads (HeadlessHostExtensions).
    // A fetch that its server never answers would hold every command for
    // its whole time-out: while one is under way, the host waits a few
    // seconds of real time, says so, and takes its answer at a later
    // command; while it stays under way, later commands wait for it only a
    // moment, and the later turns of this one not at all. Work of this
    // machine alone (an address book read) is waited for to its end.
    Worker::IdleWait waited = Worker::IdleWait::wasIdle;
    bool localWork = false;  // waited out once already, no fetch under way
    double limit = workerWaitRanOut_ ? 0 : workerLeftBusy_ ? BusyWorkerWaitSeconds : WorkerWaitSeconds;
    for (;;) {
      waited = Worker::shared().waitUntilIdle(limit);
      if (waited != Worker::IdleWait::stillBusy || fetchesUnderWay() > 0) break;
      localWork = true;
      limit = WorkerWaitSeconds;
    }
    if (waited == Worker::IdleWait::stillBusy) {
      if (!workerLeftBusy_ && !workerWaitRanOut_)
        err_ << "host: work on other threads (a network request) has not finished within " << WorkerWaitSeconds
             << " s of real time; its answer comes at a later command\n"
             << std::flush;
      workerWaitRanOut_ = true;
    } else {
      workerLeftBusy_ = workerWaitRanOut_ = false;
    }
    const bool worked = waited == Worker::IdleWait::becameIdle || (waited == Worker::IdleWait::wasIdle && localWork);
    // The libraries wait for their threads likewise, each within a limit of
    // its own; one whose wait ran out (a backend function still running)
    // is not waited for again at every turn of the command.
    bool libraries = false;
    if (!settleRanOut_) {
      const auto began = std::chrono::steady_clock::now();
      libraries = HeadlessHostExtensions::settle();
      settleRanOut_ = !libraries && std::chrono::steady_clock::now() - began >= SettleRanOutSeconds;
    }
    // Work that ended before the wait began (a worker's, a library
    // thread's) has posted its outcome already: the wait found the workers
    // idle, and the outcome waits on the main queue. What other threads
    // posted is what the budget counts as their outcomes; a library that
    // still waits for an answer (a stream's) makes a turn, no outcome.
    const bool outcomes = loop.hasTasksFromOutsideTurns();
    if (!outcomes && !libraries && !worked && !loop.hasWorkDue()) return;
    // Work that keeps making work, on this thread or through another,
    // would never let the drain end: past the budget, the rest goes on at
    // the next command.
    if (!spend(outcomes)) return;
  }
}

void HeadlessHost::renewBudget() {
  budget_ = {.answersSeen = fetchesEnded()};
  workerLeftBusy_ = workerLeftBusy_ || workerWaitRanOut_;
  workerWaitRanOut_ = settleRanOut_ = false;
}

bool HeadlessHost::spend(bool tookOutcomes) {
  ++budget_.turns;
  if (tookOutcomes) ++budget_.outcomes;
  // However many requests ended in the wait, they are one step of the
  // network's: what their answers start is the next.
  if (const uint64_t answered = fetchesEnded(); answered != budget_.answersSeen) {
    budget_.answersSeen = answered;
    ++budget_.answers;
  }
  if (budget_.turns < budget_.turnsLimit && budget_.outcomes < budget_.outcomesLimit &&
      budget_.answers < budget_.answersLimit)
    return true;
  if (!endlessWorkTold_)
    err_ << "host: the app's work keeps posting work (to the main queue, the workers or the network); each "
            "command lets it run "
         << Budget::Turns << " turns, " << Budget::Outcomes << " of them with other threads' outcomes and "
         << Budget::Answers << " network answers at most\n"
         << std::flush;
  endlessWorkTold_ = true;
  return false;
}

template <class F> void HeadlessHost::deliver(F&& event) {
  try {
    event();
  } catch (const NSException& exception) { logException(exception); }
}

void HeadlessHost::logException(const NSException& exception) {
  tell(context_ + ": uncaught exception " + exception.name() + ": " + exception.reason());
}

void HeadlessHost::tell(const std::string& message) { err_ << PrintableText::escaped(message) << "\n" << std::flush; }

std::string HeadlessHost::described(const HeadlessHostCommand& command, const std::string& line) {
  // Named with its secrets masked and its long arguments cut.
  return command.isEmpty() ? HeadlessHostCommand::describeUnparsed(line)
                           : command.description(HeadlessHostExtensions::secrets(command.name));
}

bool HeadlessHost::outputLost(const std::string& context) {
  if (out_.flush()) return false;
  if (!outputFailureTold_) tell(context + ": " + HostOutput::failureOf(out_));
  outputFailureTold_ = true;
  return true;
}

void HeadlessHost::tellApplication(const char* selector, const char* notification) {
  auto application = UIApplication::sharedApplication();
  if (Messages::responds(delegate_, selector)) deliver([&] { Messages::send(delegate_, selector, {application}); });
  deliver([&] { NSNotificationCenter::defaultCenter()->postNotificationName(notification, application); });
}

bool HeadlessHost::terminate() {
  if (!launched_ || terminated_) return true;
  terminated_ = true;
  context_ = "termination";
  const FailureInjection::PlaceScope place(FailureInjection::Place::Kind::termination, {});
  try {
    // As on the platform: still active while told it resigns, in the
    // background once told it entered it.
    auto application = UIApplication::sharedApplication();
    tellApplication("applicationWillResignActive:", "UIApplicationWillResignActiveNotification");
    application->setApplicationState(UIApplicationStateBackground);
    tellApplication("applicationDidEnterBackground:", "UIApplicationDidEnterBackgroundNotification");
    tellApplication("applicationWillTerminate:", "UIApplicationWillTerminateNotification");
    // Timers and finished work still run here: what fails in them ends
    // the run as a failed command does, never the process.
    renewBudget();
    drain();
    // Fetches still unanswered end now: the process's end would wait for
    // them (their worker) until their servers answer or time out.
    const AbandonedFetches ended = abandonFetches();
    if (ended.requests)
      err_ << "host: " << ended.requests << " network request(s) still unanswered at the end were cancelled\n";
    if (ended.streams) err_ << "host: " << ended.streams << " open stream(s) were closed at the end\n";
    err_ << std::flush;
  } catch (const BrokenInvariant&) { throw; } catch (const std::exception& error) {
    tell(context_ + ": " + error.what());
    return false;
  }
  return true;
}

// Commands --------------------------------------------------------------------

void HeadlessHost::dump(bool json) {
  const auto window = this->window();
  if (window) layOut(*window);
  // A failure while the views are read is named after the dump printed.
  FirstFailure failure;
  auto snapshot = HostDump::snapshot(window, failure);
  if (json) {
    if (auto sections = HeadlessHostExtensions::dumpSections(); !sections.empty()) {
      auto extended = std::make_shared<NSMutableDictionary>(snapshot->entries());
      for (auto& [name, value] : sections) extended->setObject(std::move(value), name);
      snapshot = extended;
    }
  }
  out_ << (json ? HostDump::json(snapshot) + "\n" : HostDump::text(snapshot)) << std::flush;
  failure.rethrow();
}

void HeadlessHost::layOut(UIWindow& window) {
  deliver([&] { window.layoutIfNeeded(); });
}

Ref<UIView> HeadlessHost::target(const std::string& name) {
  const auto window = this->window();
  if (!window) throw std::runtime_error("no window is shown");
  layOut(*window);
  const HeadlessHostScreens screens(window);
  const auto& presented = screens.topPresented();
  if (const std::string awaited = answerAwaitedBy(presented); !awaited.empty()) throw std::runtime_error(awaited);
  if (!presented) return HeadlessHostTarget::find(window, name);
  try {
    return HeadlessHostTarget::find(presented->view(), name);
  } catch (const std::runtime_error&) {
    // Say so when the view is there but covered.
    HeadlessHostTarget::find(window, name);
    throw std::runtime_error(quoted(name) + " is behind the presented screen");
  }
}

void HeadlessHost::tap(const std::string& name) {
  const auto view = target(name);
  Ref<UIView> control;
  for (auto v = view; v && !control; v = v->superview())
    if (Messages::responds(v, "sendActionsForControlEvents:")) control = v;
  if (!control) throw std::runtime_error(quoted(name) + " is not a control and lies in none");
  if (answersFalse(control, "isEnabled")) throw std::runtime_error(quoted(name) + " is disabled");
  requireTouches(name, control);
  if (auto toggle = cast<UISwitch>(control)) {
    if (!toggle->toggleAsUser()) throw std::runtime_error(quoted(name) + " does not take touches");
    return;
  }
  const FailureInjection::NativePlace place("a tap on a control: its touch-up-inside actions");
  Messages::send(control, "sendActionsForControlEvents:", {number(TouchUpInside)});
}

void HeadlessHost::requireTouches(const std::string& name, const Ref<UIView>& view) {
  for (auto v = view; v; v = v->superview())
    if (!v->isUserInteractionEnabled()) throw std::runtime_error(quoted(name) + " does not take touches");
}

Ref<UIControl> HeadlessHost::valueControlAt(const std::string& name) {
  for (auto v = target(name); v; v = v->superview())
    if (cast<UISwitch>(v) || cast<UISegmentedControl>(v) || cast<UIPageControl>(v) || cast<UIDatePicker>(v) ||
        cast<CircularSlider>(v))
      return cast<UIControl>(v);
  return nullptr;
}

void HeadlessHost::selectValue(const std::string& name, const Ref<UIControl>& control, const std::string& value) {
  if (!control->isEnabled()) throw std::runtime_error(quoted(name) + " is disabled");
  requireTouches(name, control);
  if (auto toggle = cast<UISwitch>(control)) {
    if (value != "on" && value != "off")
      throw std::runtime_error("a switch is set 'on' or 'off', not " + quoted(value));
    // A switch already in that state is left as it is.
    if (toggle->isOn() != (value == "on") && !toggle->toggleAsUser())
      throw std::runtime_error(quoted(name) + " does not take touches");
  } else if (auto segments = cast<UISegmentedControl>(control)) {
    const NSInteger index = parseIndex(value, "SEGMENT");
    if (index >= segments->numberOfSegments())
      throw std::runtime_error("segment " + value + " is out of range (" +
                               std::to_string(segments->numberOfSegments()) + " segments)");
    if (!segments->selectSegmentAsUser(index)) throw std::runtime_error("segment " + value + " is disabled");
  } else if (auto pages = cast<UIPageControl>(control)) {
    const NSInteger page = parseIndex(value, "PAGE");
    if (page >= pages->numberOfPages())
      throw std::runtime_error("page " + value + " is out of range (" + std::to_string(pages->numberOfPages()) +
                               " pages)");
    pages->selectPageAsUser(page);
  } else if (auto picker = cast<UIDatePicker>(control)) {
    Ref<NSDate> date = ISO8601DateText::parse(value);
    if (!date)
      throw std::runtime_error("DATE must be ISO 8601 (2026-12-13 or 2026-12-13T09:30:00Z), not " + quoted(value));
    if (picker->datePickerMode() == UIDatePickerModeCountDownTimer)
      throw std::runtime_error(quoted(name) + " counts down: it takes no date");
    picker->pickDateAsUser(date);
  } else if (auto slider = cast<CircularSlider>(control)) {
    slider->dragToValueAsUser(static_cast<float>(parseOffset(value, "VALUE")));
  }
}

Ref<UIView> HeadlessHost::textInput(const std::string& name) {
  auto view = target(name);
  const bool takesText = Messages::responds(view, "insertText:") || cast<UITextField>(view) || cast<UITextView>(view) ||
                         cast<UISearchBar>(view);
  if (!takesText) throw std::runtime_error(quoted(name) + " does not take text");
  if (answersFalse(view, "isEnabled")) throw std::runtime_error(quoted(name) + " is disabled");
  if (answersFalse(view, "isEditable")) throw std::runtime_error(quoted(name) + " is not editable");
  return view;
}

namespace {
/// Enters `value` into one of the platform's text inputs as a person does:
/// a key a character, or one paste over the whole text. Its delegate may
/// refuse each change; the text then stays.
template <class Input> void enter(Input& input, const std::string& value, HeadlessHost::Entry entry) {
  if (entry == HeadlessHost::Entry::keys) UITextEditing::typeKeys(input, value);
  else UITextEditing::paste(input, value);
}
}  // namespace

void HeadlessHost::type(const std::string& name, const std::string& value, Entry entry) {
  const auto view = textInput(name);
  if (auto field = cast<UITextField>(view)) return enter(*field, value, entry);
  if (auto textView = cast<UITextView>(view)) return enter(*textView, value, entry);
  if (auto bar = cast<UISearchBar>(view)) return enter(*bar, value, entry);
  if (Messages::responds(view, "becomeFirstResponder")) Messages::send(view, "becomeFirstResponder");
  if (!Messages::responds(view, "setText:")) {
    Messages::send(view, "insertText:", {text(value)});
    return;
  }
  // Another text input: the entry replaces the content; then its listeners
  // hear of the edit as they do of typing.
  Messages::send(view, "setText:", {text(value)});
  if (Messages::responds(view, "sendActionsForControlEvents:"))
    Messages::send(view, "sendActionsForControlEvents:", {number(EditingChanged)});
}

void HeadlessHost::pressKey(const std::string& name, const std::string& key) {
  const auto view = textInput(name);
  const auto field = cast<UITextField>(view);
  const auto textView = cast<UITextView>(view);
  const auto bar = cast<UISearchBar>(view);
  if (!field && !textView && !bar) throw std::runtime_error(quoted(name) + " has no keyboard keys");
  if (key == "backspace") {
    if (field) UITextEditing::pressBackspace(*field);
    if (textView) UITextEditing::pressBackspace(*textView);
    if (bar) UITextEditing::pressBackspace(*bar);
  } else if (key == "return") {
    // A text view takes a line break; a search bar's return key is its
    // search button.
    if (field) field->pressReturnAsUser();
    if (textView) UITextEditing::typeKeys(*textView, "\n");
    if (bar) bar->pressButtonAsUser(UISearchBar::Button::search);
  } else {
    if (textView) throw std::runtime_error(quoted(name) + " has no clear button");
    if (field) field->pressClearAsUser();
    if (bar && !bar->editableText().empty()) UITextEditing::paste(*bar, "");
  }
}

void HeadlessHost::pressSearchBarButton(const std::string& name, const std::string& button) {
  const auto bar = cast<UISearchBar>(target(name));
  if (!bar) throw std::runtime_error(quoted(name) + " is not a search bar");
  using B = UISearchBar::Button;
  const B which = button == "search"     ? B::search
                  : button == "cancel"   ? B::cancel
                  : button == "bookmark" ? B::bookmark
                                         : B::resultsList;
  if (!bar->pressButtonAsUser(which)) throw std::runtime_error(quoted(name) + " shows no " + button + " button");
}

void HeadlessHost::select(const std::string& name, NSInteger row, NSInteger section) {
  static constexpr const char* TableSelect = "selectRowAtIndexPath:animated:scrollPosition:";
  static constexpr const char* CollectionSelect = "selectItemAtIndexPath:animated:scrollPosition:";
  Ref<UIView> list;
  for (auto v = target(name); v && !list; v = v->superview())
    if (Messages::responds(v, TableSelect) || Messages::responds(v, CollectionSelect) || cast<UIPickerView>(v))
      list = v;
  if (auto picker = cast<UIPickerView>(list)) return pick(*picker, row, section);
  if (!list) throw std::runtime_error(quoted(name) + " is not a list");
  const bool isTable = Messages::responds(list, TableSelect);
  const char* countSelector = isTable ? "numberOfRowsInSection:" : "numberOfItemsInSection:";
  if (Messages::responds(list, "numberOfSections")) {
    const auto sections = cast<NSNumber>(Messages::send(list, "numberOfSections"));
    if (sections && section >= sections->integerValue())
      throw std::runtime_error("section " + std::to_string(section) + " is out of range (" +
                               std::to_string(sections->integerValue()) + " sections)");
  }
  if (Messages::responds(list, countSelector)) {
    const auto rows = cast<NSNumber>(Messages::send(list, countSelector, {number(section)}));
    if (rows && row >= rows->integerValue())
      throw std::runtime_error(std::string(isTable ? "row " : "item ") + std::to_string(row) +
                               " is out of range (section " + std::to_string(section) + " has " +
                               std::to_string(rows->integerValue()) + ")");
  }
  id indexPath = NSIndexPath::indexPathForRowInSection(row, section);
  // A person taps what shows: the row comes into view first, and is tapped
  // whatever the app's code does as the list lays out the rows it brings.
  // A row whose cell the app's code gave no cell model is tapped as any
  // other: what the selection reads of a cell model gives no value there.
  // A row that does not show once the scroll ends is not tapped: the
  // command fails with why, after what the app's code raised is named.
  const auto path = cast<NSIndexPath>(indexPath);
  const auto tapShown = [&](UIScrollView& scrollView, const char* word, auto scroll, auto frame, auto tap) {
    FirstFailure failure;
    failure.run(scroll);
    if (!scrollView.showsRect(frame())) {
      deliver([&] { failure.rethrow(); });
      const CGSize size = scrollView.bounds().size;
      throw std::runtime_error(std::string(word) + " " + std::to_string(row) + " of section " +
                               std::to_string(section) + " of " + quoted(name) + " cannot be brought into view: " +
                               (size.height <= 0  ? "the list has no height"
                                : size.width <= 0 ? "the list has no width"
                                                  : "the cells coming into view keep changing their sizes"));
    }
    failure.run(tap);
    failure.rethrow();
  };
  if (auto table = cast<UITableView>(list))
    return tapShown(
        *table, "row", [&] { table->scrollToRowAtIndexPath(path, UITableViewScrollPositionNone); },
        [&] { return table->rectForRowAtIndexPath(path); }, [&] { table->tapRowAsUser(path); });
  if (auto grid = cast<UICollectionView>(list))
    return tapShown(
        *grid, "item", [&] { grid->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionNone); },
        [&] { return grid->frameForItemAtIndexPath(path); }, [&] { grid->tapItemAsUser(path); });
  const id delegate = Messages::responds(list, "delegate") ? Messages::send(list, "delegate") : nullptr;
  // As on a touch: the delegate may redirect or refuse the selection first.
  if (isTable) {
    if (Messages::responds(delegate, "tableView:willSelectRowAtIndexPath:"))
      indexPath = Messages::send(delegate, "tableView:willSelectRowAtIndexPath:", {list, indexPath});
    if (!indexPath) return;
    Messages::send(list, TableSelect, {indexPath, number(false), number(0)});
    if (Messages::responds(delegate, "tableView:didSelectRowAtIndexPath:"))
      Messages::send(delegate, "tableView:didSelectRowAtIndexPath:", {list, indexPath});
  } else {
    if (Messages::responds(delegate, "collectionView:shouldSelectItemAtIndexPath:")) {
      const auto should =
          cast<NSNumber>(Messages::send(delegate, "collectionView:shouldSelectItemAtIndexPath:", {list, indexPath}));
      if (should && !should->boolValue()) return;
    }
    Messages::send(list, CollectionSelect, {indexPath, number(false), number(0)});
    if (Messages::responds(delegate, "collectionView:didSelectItemAtIndexPath:"))
      Messages::send(delegate, "collectionView:didSelectItemAtIndexPath:", {list, indexPath});
  }
}

void HeadlessHost::pick(UIPickerView& picker, NSInteger row, NSInteger component) {
  const NSInteger components = picker.numberOfComponents();
  if (component >= components)
    throw std::runtime_error("component " + std::to_string(component) + " is out of range (" +
                             std::to_string(components) + " components)");
  if (!picker.pickRowAsUser(row, component))
    throw std::runtime_error("row " + std::to_string(row) + " is out of range (component " + std::to_string(component) +
                             " has " + std::to_string(picker.numberOfRowsInComponent(component)) + ")");
}

Ref<UIScrollView> HeadlessHost::scrollViewAt(const std::string& name) {
  for (auto view = target(name); view; view = view->superview())
    if (auto scrollView = cast<UIScrollView>(view)) return scrollView;
  throw std::runtime_error(quoted(name) + " does not scroll");
}

void HeadlessHost::scroll(const std::string& name, std::optional<double> x, double y) {
  Ref<UIScrollView> scrollView = scrollViewAt(name);
  if (!scrollView->dragTo({x.value_or(scrollView->contentOffset().x), y}))
    throw std::runtime_error(quoted(name) + " does not scroll: its scrolling is off");
}

void HeadlessHost::scrollToTop(const std::string& name) {
  Ref<UIScrollView> scrollView = scrollViewAt(name);
  if (!scrollView->scrollsToTop())
    throw std::runtime_error(quoted(name) + " does not scroll to the top: its scrolls-to-top is off");
  // The status bar's tap: a delegate that refuses it keeps the offset.
  scrollView->scrollToTopAsUser();
}

void HeadlessHost::refresh(const std::string& name) {
  Ref<UIScrollView> scrollView = scrollViewAt(name);
  if (!scrollView->refreshControl()) throw std::runtime_error(quoted(name) + " has no refresh control");
  // A pull while the control spins already starts nothing.
  scrollView->pullToRefreshAsUser();
}

void HeadlessHost::answerAlert(const std::string& button) {
  const HeadlessHostScreens screens(window());
  const auto& presented = screens.topPresented();
  if (auto alert = cast<UIAlertController>(presented)) {
    Ref<UIAlertAction> pressed;
    std::string titles;
    for (const auto& action : alert->actions()) {
      if (!pressed && action->title() == button) pressed = action;
      titles += " [" + PrintableText::escaped(action->title()) + "]";
    }
    if (!pressed) throw std::runtime_error("the alert has no button " + quoted(button) + "; it has" + titles);
    if (!pressed->isEnabled()) throw std::runtime_error("the button " + quoted(button) + " is disabled");
    alert->dismissViewControllerAnimated(false, nullptr);
    if (const auto& handler = pressed->handler()) {
      const FailureInjection::NativePlace place("an alert's button pressed: the action's handler");
      handler(pressed);
    }
  } else if (auto sheet = cast<UIActivityViewController>(presented)) {
    // "Cancel" cancels; any other answer is the activity the user picks.
    sheet->dismissViewControllerAnimated(false, nullptr);
    if (const auto& handler = sheet->completionWithItemsHandler()) {
      const FailureInjection::NativePlace place("a share sheet answered as an alert: its completion handler");
      if (button == "Cancel") handler("", false, nullptr, nullptr);
      else handler(button, true, nullptr, nullptr);
    }
  } else {
    refuseAnswer(presented, "no alert is shown");
  }
}

void HeadlessHost::answerShareSheet(const std::vector<std::string>& arguments) {
  const HeadlessHostScreens screens(window());
  const auto sheet = cast<UIActivityViewController>(screens.topPresented());
  if (!sheet) refuseAnswer(screens.topPresented(), "no share sheet is shown");
  const auto finish = [&](const std::string& activity, bool completed) {
    sheet->dismissViewControllerAnimated(false, nullptr);
    if (const auto& handler = sheet->completionWithItemsHandler()) {
      const FailureInjection::NativePlace place("a share sheet answered: its completion handler");
      handler(activity, completed, nullptr, nullptr);
    }
  };
  if (arguments[0] == "cancel") return finish("", false);

  // The item saved: the first shared file, else the first text, else the
  // first image (as PNG).
  const fs::path target = arguments[1];
  const auto items = sheet->activityItems();
  Ref<NSURL> file;
  Ref<NSString> text;
  Ref<NSData> image;
  if (items)
    for (const id& item : *items) {
      if (auto url = cast<NSURL>(item); url && url->isFileURL() && !file) file = url;
      if (auto string = cast<NSString>(item); string && !text) text = string;
      if (auto picture = cast<UIImage>(item); picture && !image) image = picture->PNGRepresentation();
    }
  std::error_code error;
  if (file) {
    const fs::path source = file->path()->UTF8String();
    if (!fs::is_regular_file(source, error))
      throw std::runtime_error("the shared file " + quoted(source.string()) + " does not exist");
    HostFileSave::copyFile(source.string(), target.string());
  } else if (text || image) {
    HostFileSave::writeBytes(text ? text->UTF8String() : image->bytes(), target.string());
  } else {
    throw std::runtime_error("the share sheet offers no file, text or image to save");
  }
  finish(UIActivityViewController::ActivityTypeSaveToFiles, true);
}

void HeadlessHost::pickImage(const std::string& file) {
  const HeadlessHostScreens screens(window());
  const auto picker = cast<UIImagePickerController>(screens.topPresented());
  if (!picker) refuseAnswer(screens.topPresented(), "no image picker is shown");
  std::string reason;
  auto image = UIImage::imageWithContentsOfFile(file, &reason);
  if (!image)
    throw std::runtime_error("cannot pick " + quoted(file) + ": it is not a readable image file (" + reason + ")");
  picker->pick(image);
}

void HeadlessHost::cancelPickerOrScanner() {
  const HeadlessHostScreens screens(window());
  if (auto picker = cast<UIImagePickerController>(screens.topPresented())) return picker->cancel();
  if (auto scanner = cast<QRCodeReaderViewController>(screens.topPresented())) return scanner->cancel();
  refuseAnswer(screens.topPresented(), "no image picker or QR scanner is shown");
}

void HeadlessHost::scanFrame(const std::string& file) {
  const HeadlessHostScreens screens(window());
  const auto scanner = cast<QRCodeReaderViewController>(screens.topPresented());
  if (!scanner) refuseAnswer(screens.topPresented(), "no QR scanner is shown");
  if (AVCaptureDevice::authorizationStatusForMediaType(AVCaptureDevice::MediaTypeVideo) !=
      AVAuthorizationStatusAuthorized)
    throw std::runtime_error("the camera is not permitted: the scanner sees nothing");
  std::string reason;
  auto frame = UIImage::imageWithContentsOfFile(file, &reason);
  if (!frame)
    throw std::runtime_error("cannot scan " + quoted(file) + ": it is not a readable image file (" + reason + ")");
  if (!scanner->scanFrame(*frame)) throw std::runtime_error("no QR code was found in " + quoted(file));
}

void HeadlessHost::answerMailComposer(bool send) {
  const HeadlessHostScreens screens(window());
  const auto composer = cast<MFMailComposeViewController>(screens.topPresented());
  if (!composer) refuseAnswer(screens.topPresented(), "no mail composer is shown");
  if (!send) return composer->cancel();
  // Said before the app hears of it: its answer may fail.
  const auto said = [this](const std::string& file) {
    out_ << "mail sent: " << PrintableText::escaped(file) << "\n" << std::flush;
  };
  if (!composer->send(said)) throw std::runtime_error("the mail could not be written to the data folder");
}

void HeadlessHost::answerSignIn(bool signIn) {
  const auto sheets = ASAuthorizationController::presentedSheets();
  if (sheets.empty()) throw std::runtime_error("no sign-in sheet is shown");
  sheets.back()->answer(signIn);
}

std::string HeadlessHost::greeting() const {
  std::string name;
  if (ObjCClass* application = objc::classNamed("VXApplication");
      application && application->respondsToSelector("currentApplication")) {
    if (id current = Messages::send(application->self(), "currentApplication"))
      name = Messages::text(current, "displayName").value_or("");
  }
  if (name.empty()) name = "The app";
  return name + " is running. Type help for the commands.";
}

void HeadlessHost::selectTab(NSInteger index) {
  const HeadlessHostScreens screens(window());
  Ref<UITabBarController> tabs;
  for (auto controller = screens.topScreen(); controller && !tabs; controller = controller->parentViewController())
    tabs = cast<UITabBarController>(controller);
  if (!tabs) throw std::runtime_error("no tab bar is shown");
  const auto count = static_cast<NSInteger>(tabs->viewControllers().size());
  if (index >= count)
    throw std::runtime_error("tab " + std::to_string(index) + " is out of range (" + std::to_string(count) + " tabs)");
  tabs->selectTabAtIndexAsUser(index);
}

void HeadlessHost::shake() {
  const HeadlessHostScreens screens(window());
  const auto top = screens.topScreen();
  if (!top) throw std::runtime_error("no screen is shown");
  // As a message, so that a runtime class's own method is reached too.
  Messages::send(top, "motionEnded:withEvent:", {number(UIEventSubtypeMotionShake), nullptr});
}

void HeadlessHost::wait(double seconds) {
  auto& loop = RunLoop::main();
  if (manualClock_) {
    // The time moves from one due time to the next, and at each runs what
    // is due then, with the work it makes, before any later timer. The due
    // times share a few budgets, each taking what is left of them, so that
    // work of their own that ends is done there beside work that never
    // does, and the wait ends however many due times its span holds: once
    // they are spent, a due time runs one turn, its timers among it.
    const double end = manualClock_->now() + std::max(seconds, 0.0);
    drain();
    Budget spent;  // by the due times so far
    for (auto due = loop.nextDueAfter(manualClock_->now()); due && *due <= end;
         due = loop.nextDueAfter(manualClock_->now())) {
      manualClock_->stepTo(*due);
      renewBudget();
      budget_.turnsLimit = std::min(Budget::Turns, Budget::WaitShares * Budget::Turns - spent.turns);
      budget_.outcomesLimit = std::min(Budget::Outcomes, Budget::WaitShares * Budget::Outcomes - spent.outcomes);
      budget_.answersLimit = std::min(Budget::Answers, Budget::WaitShares * Budget::Answers - spent.answers);
      drain();
      spent.turns += budget_.turns;
      spent.outcomes += budget_.outcomes;
      spent.answers += budget_.answers;
    }
    manualClock_->stepTo(end);
    return;  // the drain after the command runs what is due at the end
  }
  // Real time: the loop runs, sleeping between its work, until the deadline.
  loop.schedule({loop.now() + seconds, loop.nextOrder()}, [&loop] { loop.stop(); });
  for (;;) {
    try {
      loop.run();
      return;
    } catch (const NSException& exception) { logException(exception); }
  }
}
