#include "Platform/Runtime/FailureInjection.h"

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
  }
  return "?";
}

/// The innermost place but the `skipped` innermost ones (a part's own),
/// and the host's commands, queue or launch around it.
std::string starter(size_t skipped = 0) {
  if (places.size() <= skipped) return "no native place (a thread of its own)";
  std::string text = describe(places[places.size() - 1 - skipped]);
  for (auto at = places.rbegin() + static_cast<long>(skipped) + 1; at != places.rend(); ++at) {
    if (at->kind != Place::Kind::message && at->kind != Place::Kind::appCode) text += ", within " + describe(*at);
  }
  return text;
}

[[noreturn]] void inject(unsigned long part, const char* when, size_t skipped) {
  std::fprintf(stderr, "failure injection: part %lu fails %s; started by %s\n", part, when, starter(skipped).c_str());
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
    std::fprintf(stderr, "failure injection: part %lu started by %s\n", part, starter().c_str());
  if (detail::mode == Mode::before && part == detail::target) inject(part, "before its first statement", 0);
  detail::push(Place::Kind::appCode, name, nullptr);
  return part;
}

void partFinished(unsigned long part) {
  // The part's own place is the innermost: its starter is told.
  if (part != 0 && detail::mode == Mode::after && part == detail::target) inject(part, "after its last statement", 1);
}

void partEnds(unsigned long part) noexcept {
  if (part != 0 && !places.empty()) detail::pop();
}

}  // namespace FailureInjection
