#pragma once
// Failure injection: a switch for tests that makes one part of the app's
// code fail, to prove that every native place calling the app's code keeps
// the failure rule (FirstFailure.h), as a test that fails every allocation
// in turn proves a program's error paths.
//
// A part is a user function or block that the app starts, on any thread,
// numbered from 1 in the order they start. The switch is the environment
// variable VX_FAIL_PART, read once by the host as the process starts:
//
//   count     each part tells on standard error where it started
//   before:N  part N raises a platform exception before its first statement
//   after:N   part N raises it after its last statement: what it did is done
//
// An injected failure tells first which native place started its part
// and what of a run of the app's code is around it, which the failure
// stops ("failure injection: part 7 fails before its first statement;
// started by a table's row shown: the data source's cell (-[VXModel
// tableView:cellForRowAtIndexPath:]), within ...; stops no run around it"),
// then raises `VXInjectedFailure`, which goes where any failure of that
// part goes.
// A part is told by the native place that started it: each native frame
// that calls the app's code names itself at the call (NativePlace). The
// messages, the blocks, the app's own calls, posted work and the host's
// commands are marked too; nothing is marked, and nothing counted, while
// the switch is off (one load of a flag a mark).
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class NSObject;
class Slot;

namespace FailureInjection {

enum class Mode { off, count, before, after };

/// Where the app's code was called from. Places nest on a thread; the
/// innermost one started the part.
struct Place {
  enum class Kind { message, block, appCode, hostCommand, mainQueue, launch, termination, native, appCall, posted };
  Kind kind;
  std::string name;                    // the selector, the function, the command, where a block was passed
  const NSObject* receiver = nullptr;  // a message's receiver
};

namespace detail {
inline Mode mode = Mode::off;
inline unsigned long target = 0;
bool push(Place::Kind kind, std::string_view name, const NSObject* receiver) noexcept;
bool pushMessage(const NSObject* receiver, std::string_view selector, std::span<const Slot> arguments) noexcept;
void pop() noexcept;
void statementStarts();
/// What a part starting here would be told by, without what is around it
/// ("a table's dequeue: ...", "the app's code (...)", "an unnamed place (...)").
std::string namedPlaceHere();
}  // namespace detail

/// Reads VX_FAIL_PART; an unreadable value says so on standard error and
/// leaves the switch off. Called once, before the app's first part.
void configureFromEnvironment();
/// Sets the switch directly (tests of the switch itself).
void configure(Mode mode, unsigned long target = 0);
inline bool isOn() { return detail::mode != Mode::off; }

/// Marks a place while it lives (nothing while the switch is off).
class PlaceScope {
 public:
  PlaceScope(Place::Kind kind, std::string_view name, const NSObject* receiver = nullptr) noexcept
      : pushed_(isOn() && detail::push(kind, name, receiver)) {}
  /// A message: the blocks among its arguments remember it as where they
  /// were passed, so that a block called later is told by that place.
  PlaceScope(const NSObject* receiver, std::string_view selector, std::span<const Slot> arguments) noexcept
      : pushed_(isOn() && detail::pushMessage(receiver, selector, arguments)) {}
  ~PlaceScope() {
    if (pushed_) detail::pop();
  }
  PlaceScope(const PlaceScope&) = delete;
  PlaceScope& operator=(const PlaceScope&) = delete;

 private:
  bool pushed_;
};

/// A native frame that calls the app's code (a user function, a block the
/// app made) names itself at the call, while the call lasts:
///
///   const FailureInjection::NativePlace place("a table's dequeue: the template's prepareForReuse");
///
/// first the native frame, then what of the app's code it calls. A part is
/// told by the innermost native place around it, unless the app's own call
/// of a method lies between them (AppCall): the method's code names its own
/// calls. The name is a string literal, used at one call only, holding
/// neither " (" nor ", within": scripts/list-injection-places.py lists them
/// all from the sources. Nothing is marked while the switch is off.
class NativePlace {
 public:
  template <std::size_t N> explicit NativePlace(const char (&name)[N]) noexcept
      : pushed_(isOn() && detail::push(Place::Kind::native, std::string_view(name, N - 1), nullptr)) {}
  ~NativePlace() {
    if (pushed_) detail::pop();
  }
  NativePlace(const NativePlace&) = delete;
  NativePlace& operator=(const NativePlace&) = delete;

 private:
  bool pushed_;
};

/// The app's code sends a message (a statement, an event action): a part
/// that the method's native code starts is told by a native place inside
/// the method, never by one around the app's code.
class AppCall {
 public:
  AppCall() noexcept : pushed_(isOn() && detail::push(Place::Kind::appCall, {}, nullptr)) {}
  ~AppCall() {
    if (pushed_) detail::pop();
  }
  AppCall(const AppCall&) = delete;
  AppCall& operator=(const AppCall&) = delete;

 private:
  bool pushed_;
};

/// Work to run later, on the main queue or a worker (a task, a completion,
/// a timer's fire), made to carry where it was posted: while the switch is
/// on, it runs within "the main queue, posted by PLACE", the named place
/// around the call of `carried` (detail::namedPlaceHere). While it is off,
/// the work is answered as it is.
template <class... A> std::function<void(A...)> carried(std::function<void(A...)> work) {
  if (!isOn() || !work) return work;
  std::string postedBy;
  try {
    postedBy = detail::namedPlaceHere();
  } catch (...) { return work; }
  return [postedBy = std::move(postedBy), work = std::move(work)](A... arguments) {
    const PlaceScope place(Place::Kind::posted, postedBy);
    work(std::forward<A>(arguments)...);
  };
}

/// A part starts: answers its number (0 while the switch is off) and, with
/// `before:N` at part N, raises the injected failure. `name` describes the
/// part ("the user function X", "a block"); the part is then the place of
/// what it calls, until `partEnds`.
unsigned long partStarts(std::string_view name);
/// The part of that number ran its last statement: with `after:N` at part
/// N, raises the injected failure.
void partFinished(unsigned long part);
/// The part of that number ends, finished or not.
void partEnds(unsigned long part) noexcept;

/// The run stops. When a part fails by injection, every part open on the
/// thread (the failing one and the parts that called it) and every list of
/// an event's actions open on it belong to the stopped run: none of them
/// may run another statement or action. Where one does, the code that let
/// it go on is found out: "failure injection: part K went on after the
/// injected failure of part N" (or "an event's actions went on ..."), on
/// standard error, which a sound build never prints.
///
/// A statement of the innermost part on the thread is about to run.
inline void statementStarts() {
  if (isOn()) [[unlikely]]
    detail::statementStarts();
}
/// Marks a list of `count` actions of an event while it runs; `next` is
/// called before each action.
class ActionsScope {
 public:
  explicit ActionsScope(size_t count) noexcept;
  ~ActionsScope();
  ActionsScope(const ActionsScope&) = delete;
  ActionsScope& operator=(const ActionsScope&) = delete;
  /// The next action of the list is about to run.
  void next();

 private:
  unsigned long id_ = 0;  // 0 while the switch is off
};

/// The name of the exception an injection raises.
inline constexpr const char* kExceptionName = "VXInjectedFailure";

}  // namespace FailureInjection
