#pragma once
// The headless host: launches the app delegate, runs the main run loop and
// drives the app from a script, one command a line (see
// HeadlessHostOptions::helpText for the options and commands).
//
// The host writes dumps to `out` and reasons to `err`, and answers an exit
// status: 0 when the script ends or quits, 1 when the data folder cannot be
// used, the launch or a command fails, the app stops on a broken invariant
// or `out` cannot be written, 2 for bad options. Output that cannot be
// written ends the run after the command that wrote it, with the reason
// (HostOutput::failureOf). What it writes for a person (the text dump,
// messages that quote the script, a file or the app) shows control
// characters escaped (PrintableText). A
// failing command of a script ends the run (the app is told it terminates
// first); at a terminal the person is told why and types the next one. A
// platform exception (NSException) raised while the app handles an event
// is logged on `err` and the app keeps running: one that reaches the host
// and one that the app stopped where its run began (UncaughtExceptions)
// are named alike, "CONTEXT: uncaught exception NAME: REASON".
//
// After the launch and after every command the host drains the main queue
// (drain), so transitions and work posted by the command are done before the
// next command reads the screen.
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Ref.h"

class HeadlessHostCommand;
class HeadlessHostOptions;
class ManualClock;
class NSException;
class UIControl;
class UIPickerView;
class UIScrollView;
class UIView;
class UIWindow;

class HeadlessHost {
 public:
  static constexpr int ExitSuccess = 0;
  static constexpr int ExitFailure = 1;
  static constexpr int ExitUsage = 2;
  /// How `type` and `paste` enter text: a key a character, or one paste.
  enum class Entry { keys, paste };

  HeadlessHost(std::ostream& out, std::ostream& err);
  ~HeadlessHost();

  /// A whole run: reads the options (`argv`: the program, then the
  /// options), sets up, launches the delegate class and runs the script,
  /// from --script or else `standardInput`. Answers the exit status. The
  /// process's standard input (std::cin) is read from its descriptor, as
  /// a --script file is (HeadlessHostFile: within its cap, a read error
  /// told); any other stream as it is. A run whose output could not be
  /// written all ends with status 1 at least.
  int main(std::span<const std::string> argv, std::string_view principalClassName, std::string_view delegateClassName,
           std::istream& standardInput);

  /// Sets the main bundle, the data root (made when missing, then claimed:
  /// NSFileManager::claimDataRoot) and the run loop's clock. Throws
  /// std::invalid_argument when a folder cannot be made or found, and
  /// std::runtime_error when the data root is another process's or cannot
  /// be written.
  void configure(const HeadlessHostOptions& options);
  /// Makes the delegate by class name and tells it the app launched and
  /// became active. Answers false, with the reason on `err`, when the class
  /// is unknown or the launch met a broken invariant. Throws
  /// HeadlessHostOptions::BadOption when the app finds an option bad while
  /// it launches.
  bool launch(std::string_view principalClassName, std::string_view delegateClassName);
  /// Runs the script's commands to its end or to `quit`, then tells the
  /// app it terminates. Answers the exit status. `interactive`: a person
  /// types the commands; each is asked for with a prompt, and one that
  /// fails is told and the next asked for (a script stops at it).
  int runScript(std::istream& script, bool interactive = false);
  /// Runs one command (not the main queue after it). Answers false for
  /// `quit`; throws std::runtime_error saying why a command fails.
  bool perform(const HeadlessHostCommand& command);

  const id& delegate() const { return delegate_; }
  /// The key window; else the delegate's `window`; else none.
  Ref<UIWindow> window() const;

 private:
  /// Turns the main queue (RunLoop::Turn: the tasks posted and the timers
  /// due when the turn began), then waits for the work of the worker
  /// threads (see WorkerWaitSeconds), and turns again while anything is
  /// left to run now (what the turns posted, other threads' outcomes),
  /// until nothing is or the Budget is spent: an app whose work always
  /// makes more (through the main queue, a timer of no time, the workers, a
  /// library's thread or the network) goes on that far, and the host takes
  /// the next command. A drain runs one turn at least. Logs platform
  /// exceptions; a broken invariant passes through.
  void drain();
  /// What the app's work may run before the host goes on: a command's
  /// drains together. It counts the app's work, never time, so that whether
  /// work that ends is done within its command is the same on any machine,
  /// however loaded: turns of the main loop; of them, the turns that took
  /// outcomes of other threads (a worker's, a library thread's, the
  /// network's); of those, the turns whose wait saw network answers, each
  /// of which may take up to a request's wait. Answers that end together
  /// (requests started at once) are one such turn: the network's part
  /// bounds a chain of requests, each started by the last one's answer.
  /// Each is above a chain that ends (a block that calls itself again
  /// 2,000 times, a few dozen reads on the workers, a few requests one
  /// after the other) and low enough that one that never ends leaves the
  /// command within seconds. docs/platform.md has the figures.
  struct Budget {
    static constexpr int Turns = 2'500;
    static constexpr int Outcomes = 100;
    static constexpr int Answers = 10;
    /// The due times of a virtual `wait` share this many budgets: each
    /// takes what is left of them, and once they are spent, one turn (its
    /// timers and what was ready).
    static constexpr int WaitShares = 4;
    int turns = 0;
    int outcomes = 0;
    int answers = 0;
    /// What may be spent: a command's budget, or what is left of a wait's.
    int turnsLimit = Turns;
    int outcomesLimit = Outcomes;
    int answersLimit = Answers;
    uint64_t answersSeen = 0;  // the network's outcomes at the last count
  };
  Budget budget_;
  bool endlessWorkTold_ = false;
  /// A fresh budget, from the network's outcomes so far.
  void renewBudget();
  /// Counts a turn of a drain against the budget (`tookOutcomes`: it took
  /// other threads' outcomes; with them, network answers when the
  /// network's count moved); answers false once it is spent, said on
  /// standard error the first time.
  bool spend(bool tookOutcomes);
  /// How long a turn of a drain waits for the workers, in real time, while
  /// a network request is under way (work of this machine alone is waited
  /// for to its end): the longest a request is waited for; after a wait
  /// ran out, while they stay busy, the shorter one at the next command,
  /// and none at the later turns of the same one.
  static constexpr double WorkerWaitSeconds = 5;
  static constexpr double BusyWorkerWaitSeconds = 0.5;
  bool workerLeftBusy_ = false;
  /// A wait for the workers ran out in this command.
  bool workerWaitRanOut_ = false;
  /// The libraries' waits (HeadlessHostExtensions::settle) took this long
  /// and found nothing done: one ran out, and the command's later turns do
  /// not wait for them again.
  static constexpr std::chrono::seconds SettleRanOutSeconds{1};
  bool settleRanOut_ = false;
  /// The whole run of `main`, before its output is checked.
  int run(std::span<const std::string> argv, std::string_view principalClassName, std::string_view delegateClassName,
          std::istream& standardInput);
  /// Writes a message on `err`, one line, its control characters escaped.
  void tell(const std::string& message);
  /// A command of the script as it names itself in messages.
  static std::string described(const HeadlessHostCommand& command, const std::string& line);
  /// Flushes `out`; when it cannot be written, says why (once, after
  /// `context`) and answers true.
  bool outputLost(const std::string& context);
  bool outputFailureTold_ = false;
  /// Runs an event of the app: a platform exception is logged.
  template <class F> void deliver(F&& event);
  void logException(const NSException& exception);
  /// Tells the delegate (when it answers `selector`) and the observers of
  /// `notification` about a change of the app's state.
  void tellApplication(const char* selector, const char* notification);
  /// Resigns, enters the background and terminates, once. False when app
  /// code failed meanwhile (said on standard error); a broken invariant
  /// is passed on.
  bool terminate();

  void dump(bool json);
  void tap(const std::string& name);
  /// The text input a person can reach under that name, enabled and
  /// editable.
  Ref<UIView> textInput(const std::string& name);
  void type(const std::string& name, const std::string& text, Entry entry);
  void pressKey(const std::string& name, const std::string& key);
  void pressSearchBarButton(const std::string& name, const std::string& button);
  /// A tap on the row: a table brings it into view and handles it as a
  /// touch (UITableView::tapRowAsUser); a collection asks its delegate.
  void select(const std::string& name, NSInteger row, NSInteger section);
  /// The switch, segmented control, page control or date picker at or
  /// around the target; none when there is none.
  Ref<UIControl> valueControlAt(const std::string& name);
  /// A person's pick on it: "on"/"off", a segment, a page, an ISO 8601 date.
  void selectValue(const std::string& name, const Ref<UIControl>& control, const std::string& value);
  /// Throws unless the view and its ancestors take touches.
  static void requireTouches(const std::string& name, const Ref<UIView>& view);
  /// A person's spin of the picker to the row of the component.
  void pick(UIPickerView& picker, NSInteger row, NSInteger component);
  /// A drag of the scroll view at or around the target to the offset y.
  /// Drags to the offset; without `x` the horizontal offset stays.
  void scroll(const std::string& name, std::optional<double> x, double y);
  /// A tap on the status bar over the scroll view at or around the target:
  /// it scrolls to its top unless its delegate refuses.
  void scrollToTop(const std::string& name);
  /// A pull on the refresh control of the scroll view at or around the target.
  void refresh(const std::string& name);
  Ref<UIScrollView> scrollViewAt(const std::string& name);
  void answerAlert(const std::string& button);
  /// `share save PATH` / `share cancel` on the share sheet on top.
  void answerShareSheet(const std::vector<std::string>& arguments);
  /// `pick FILE` on the image picker on top: FILE must hold an image.
  void pickImage(const std::string& file);
  /// `cancel` on the image picker or QR scanner on top.
  void cancelPickerOrScanner();
  /// `scan FILE` on the QR scanner on top: the image in FILE is the camera's
  /// frame; a frame without a QR code is an error.
  void scanFrame(const std::string& file);
  /// `mail send` / `mail cancel` on the mail composer on top.
  void answerMailComposer(bool send);
  /// `signin OK` / `signin cancel` on the sign-in sheet shown last.
  void answerSignIn(bool signIn);
  /// The one line that greets a person at a terminal.
  std::string greeting() const;
  void selectTab(NSInteger index);
  void shake();
  void wait(double seconds);
  /// The view the user can reach under that name (see HeadlessHostTarget):
  /// in the controller presented on top, else anywhere in the window.
  Ref<UIView> target(const std::string& name);
  /// Lays the window out before a command reads it. A failure of the app's
  /// code in the layout (a list's data source, a cell's function) is named
  /// as the command's, and the command goes on with the window as the
  /// completed pass left it: a dump still prints.
  void layOut(UIWindow& window);

  std::ostream& out_;
  std::ostream& err_;
  id delegate_;
  std::shared_ptr<ManualClock> manualClock_;
  std::string context_ = "launch";
  /// The text of --route-table, read once before the launch: the
  /// machine's routes ("network auto").
  std::optional<std::string> routeTable_;
  /// A person types the commands (runScript's `interactive`).
  bool interactive_ = false;
  bool launched_ = false;
  bool terminated_ = false;
};
