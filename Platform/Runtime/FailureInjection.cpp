#include "Platform/Runtime/FailureInjection.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/NSObject.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/Slot.h"

namespace FailureInjection {

namespace {

std::atomic<unsigned long> partsStarted{0};
thread_local std::vector<Place> places;

/// What is open on the thread and may be stopped by a failure: a part (by
/// its number) or a list of an event's actions.
struct Open {
  enum class Kind { part, actions } kind;
  unsigned long id;
  size_t later = 0;  // a list of actions: how many follow the one running
  bool is(Kind k, unsigned long i) const { return kind == k && id == i; }
};
thread_local std::vector<Open> open;
/// What the injected failure stopped on this thread, and which part failed.
thread_local std::vector<Open> stopped;
thread_local unsigned long failedPart = 0;
std::atomic<unsigned long> actionLists{0};

bool isStopped(Open::Kind kind, unsigned long id) {
  return std::ranges::any_of(stopped, [&](const Open& o) { return o.is(kind, id); });
}

/// What the failure stops of a run around the failing part: the parts
/// that called it and the actions still to come of the events around it.
std::string runAround() {
  size_t callers = 0, actions = 0;
  for (const Open& o : open) {
    if (o.kind == Open::Kind::part) ++callers;
    else actions += o.later;
  }
  if (callers == 0 && actions == 0) return "stops no run around it";
  return "stops the run around it: " + std::to_string(callers) + " calling parts, " + std::to_string(actions) +
         " actions to come";
}

void wentOn(const char* what) {
  std::fprintf(stderr, "failure injection: %s went on after the injected failure of part %lu\n", what, failedPart);
  std::fflush(stderr);
}

/// "-[Class selector]", "the host command 'tap Go'", ...
std::string describe(const Place& place) {
  switch (place.kind) {
    case Place::Kind::message: {
      if (const auto* cls = dynamic_cast<const ObjCClass*>(place.receiver))
        return "+[" + cls->name() + " " + place.name + "]";
      return "-[" + (place.receiver ? place.receiver->className() : std::string("?")) + " " + place.name + "]";
    }
    case Place::Kind::block: return "a block passed to " + place.name;
    case Place::Kind::appCode: return "the app's code (" + place.name + ")";
    case Place::Kind::hostCommand: return "the host command '" + place.name + "'";
    case Place::Kind::mainQueue: return "the main queue";
    case Place::Kind::launch: return "the launch";
    case Place::Kind::termination: return "the app's termination";
    case Place::Kind::native: return place.name;
    case Place::Kind::appCall: return "the app's call";
    case Place::Kind::posted: return "the main queue, posted by " + place.name;
  }
  return "?";
}

/// Who started a part whose own places are the `skipped` innermost ones:
/// the named place, the messages and blocks between it and the part, and
/// where the named place is.
struct Teller {
  std::string named;                 // empty: none
  std::vector<std::string> through;  // messages and blocks, innermost first
  long at = -1;                      // the place that tells, or stopped the search
};

/// The innermost native place, unless the app's own call of a method, a
/// host's place or the queue comes first; or the app's code that called
/// the part with no message between.
Teller tellerOf(size_t skipped) {
  Teller teller;
  for (long i = static_cast<long>(places.size()) - 1 - static_cast<long>(skipped); i >= 0; --i) {
    const Place& place = places[static_cast<size_t>(i)];
    teller.at = i;
    switch (place.kind) {
      case Place::Kind::message:
      case Place::Kind::block: teller.through.push_back(describe(place)); continue;
      case Place::Kind::native: teller.named = place.name; return teller;
      case Place::Kind::appCode: {
        const bool sent = std::ranges::any_of(
            teller.through, [](const std::string& step) { return !step.starts_with("a block passed to "); });
        if (!sent) teller.named = describe(place);
        return teller;
      }
      default: return teller;
    }
  }
  teller.at = -1;
  return teller;
}

/// "NAMED (THROUGH < ...)", or "an unnamed place (THROUGH < ...)".
std::string tellerText(const Teller& teller) {
  std::string text = teller.named.empty() ? "an unnamed place" : teller.named;
  for (size_t i = 0; i < teller.through.size(); ++i) text += (i == 0 ? " (" : " < ") + teller.through[i];
  if (!teller.through.empty()) text += ")";
  return text;
}

/// The named place of a part, followed by what is around it ("within
/// ..."): the native places, the parts of the app's code, the blocks and
/// the host's own places.
std::string namedStarter(size_t skipped = 0) {
  const Teller teller = tellerOf(skipped);
  std::string text = tellerText(teller);
  long from = teller.named.empty() ? teller.at : teller.at - 1;
  bool afterPosted = false;
  for (long i = from; i >= 0; --i) {
    const Place& place = places[static_cast<size_t>(i)];
    if (place.kind == Place::Kind::message || place.kind == Place::Kind::appCall) continue;
    // The queue that ran a posted task is said by the task already.
    if (afterPosted && place.kind == Place::Kind::mainQueue) continue;
    afterPosted = place.kind == Place::Kind::posted;
    text += ", within " + describe(place);
  }
  return text;
}

[[noreturn]] void inject(unsigned long part, const char* when, size_t skipped) {
  // The part's own entry is open in the after form: it is no caller.
  if (skipped > 0 && !open.empty()) open.pop_back();
  const std::string around = runAround();
  try {
    stopped = open;
    stopped.push_back(Open{Open::Kind::part, part});
    failedPart = part;
  } catch (...) {}
  std::fprintf(stderr, "failure injection: part %lu fails %s; started by %s; %s\n", part, when,
               namedStarter(skipped).c_str(), around.c_str());
  std::fflush(stderr);
  throw NSException(kExceptionName, "the injected failure of part " + std::to_string(part));
}

}  // namespace

bool detail::push(Place::Kind kind, std::string_view name, const NSObject* receiver) noexcept {
  try {
    places.push_back(Place{kind, std::string(name), receiver});
    return true;
  } catch (...) { return false; }
}

bool detail::pushMessage(const NSObject* receiver, std::string_view selector,
                         std::span<const Slot> arguments) noexcept {
  if (!push(Place::Kind::message, selector, receiver)) return false;
  for (const Slot& argument : arguments) {
    if (!argument.isObject()) continue;
    const auto* block = dynamic_cast<const NSBlock*>(argument.objectValue().get());
    if (block && block->passedTo().empty()) {
      try {
        block->setPassedTo(describe(places.back()));
      } catch (...) { break; }
    }
  }
  return true;
}

void detail::pop() noexcept { places.pop_back(); }

std::string detail::namedPlaceHere() {
  const Teller teller = tellerOf(0);
  // Nothing named, and nothing between: the host's place, or the queue's;
  // work posted by posted work was posted by what posted that.
  if (teller.named.empty() && teller.through.empty() && teller.at >= 0) {
    const Place& stop = places[static_cast<size_t>(teller.at)];
    if (stop.kind == Place::Kind::posted) return stop.name;
    if (stop.kind != Place::Kind::appCall) return describe(stop);
  }
  // The app's call of a method that names none of its own places.
  if (teller.named.empty() && teller.at >= 0 && places[static_cast<size_t>(teller.at)].kind == Place::Kind::appCall &&
      !teller.through.empty())
    return "the app's call of " + teller.through.back();
  return tellerText(teller);
}

void configure(Mode mode, unsigned long target) {
  detail::mode = mode;
  detail::target = target;
  partsStarted = 0;
}

void configureFromEnvironment() {
  const char* value = std::getenv("VX_FAIL_PART");
  if (!value || !*value) return;
  const std::string_view text(value);
  if (text == "count") return configure(Mode::count);
  for (const auto& [prefix, mode] : {std::pair{std::string_view("before:"), Mode::before}, {"after:", Mode::after}}) {
    if (!text.starts_with(prefix)) continue;
    unsigned long part = 0;
    const std::string_view number = text.substr(prefix.size());
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), part);
    if (error == std::errc() && end == number.data() + number.size() && part > 0) return configure(mode, part);
  }
  std::fprintf(stderr, "failure injection: VX_FAIL_PART is count, before:N or after:N (N from 1), not '%s'\n", value);
}

unsigned long partStarts(std::string_view name) {
  if (!isOn()) return 0;
  const unsigned long part = ++partsStarted;
  if (detail::mode == Mode::count)
    std::fprintf(stderr, "failure injection: part %lu started by %s\n", part, namedStarter().c_str());
  if (detail::mode == Mode::before && part == detail::target) inject(part, "before its first statement", 0);
  detail::push(Place::Kind::appCode, name, nullptr);
  try {
    open.push_back(Open{Open::Kind::part, part});
  } catch (...) {}
  return part;
}

void partFinished(unsigned long part) {
  // The part's own place is the innermost: its starter is told.
  if (part != 0 && detail::mode == Mode::after && part == detail::target) inject(part, "after its last statement", 1);
}

void partEnds(unsigned long part) noexcept {
  if (part != 0 && !places.empty()) detail::pop();
  if (part != 0 && !open.empty() && open.back().is(Open::Kind::part, part)) open.pop_back();
}

void detail::statementStarts() {
  if (open.empty() || stopped.empty()) return;
  // The innermost part open is the one whose statement this is: the parts
  // it called have ended.
  for (auto at = open.rbegin(); at != open.rend(); ++at) {
    if (at->kind != Open::Kind::part) continue;
    if (isStopped(Open::Kind::part, at->id)) wentOn(("part " + std::to_string(at->id) + " (a statement)").c_str());
    return;
  }
}

ActionsScope::ActionsScope(size_t count) noexcept {
  if (!isOn()) return;
  try {
    // `later` counts down as each action starts.
    open.push_back(Open{Open::Kind::actions, ++actionLists, count});
    id_ = open.back().id;
  } catch (...) {}
}

ActionsScope::~ActionsScope() {
  if (id_ != 0 && !open.empty() && open.back().is(Open::Kind::actions, id_)) open.pop_back();
}

void ActionsScope::next() {
  if (id_ == 0) return;
  if (isStopped(Open::Kind::actions, id_)) wentOn("an event's actions (an action)");
  for (Open& o : open)
    if (o.is(Open::Kind::actions, id_) && o.later > 0) --o.later;
}

}  // namespace FailureInjection
