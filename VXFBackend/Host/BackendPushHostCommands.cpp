/*
 * Implements the host's `push` command, the "pushNotifications" dump section and the "messaging"
 * entry of the backend section. `push receive` parses a JSON object and hands it to
 * RemoteNotifications::deliver. `push open` opens a delivered notification by its 1-based
 * position. `push wait` turns the main run loop until enough payloads have been received or a
 * deadline passes. The dump reads RemoteNotifications::received() and reshapes each payload into
 * title, body, badge and data, and registerWithHost must run before the command or section exists.
 */
#include "VXFBackend/Host/BackendPushHostCommands.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/HeadlessHostCommand.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "Platform/UserNotifications/RemoteNotifications.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"

namespace BackendPushHostCommands {

namespace {

// Seconds `push wait` waits when no SECONDS word is given; the timeout message prints "10" in that
// case, so the two must change together.
constexpr double DefaultWaitSeconds = 10;

Ref<NSString> pushText(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// The received notifications so far, numbered for the request identifiers.
std::string nextReceivedIdentifier() { return "push-" + std::to_string(RemoteNotifications::received().size() + 1); }

/// A count in a command's word, from 1; none when it is not one.
std::optional<size_t> countArgument(const std::string& text) {
  // Nine digits at most keeps the value below 1,000,000,000, which fits an unsigned long on any
  // platform, so stoul below cannot throw; signs, spaces and decimal points fail the digit check,
  // so "+3" and "3.0" give none.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const size_t count = std::stoul(text);
  // Zero is refused, so every count is at least 1, which `push open` relies on when it subtracts 1
  // for the index.
  return count ? std::optional<size_t>(count) : std::nullopt;
}

/// Turns the main loop on real time until `count` payloads have been
/// received in all, or `seconds` have passed; answers whether they were.
/// Other processes' messages arrive through the loop, so a manual clock
/// waits on real time too.
bool waitForReceived(size_t count, double seconds) {
  auto& loop = RunLoop::main();
  // One turn first lets payloads that are already queued be counted, so a wait that is already met
  // returns before any observer or thread is set up.
  loop.runTurn();
  const auto enough = [count] { return RemoteNotifications::received().size() >= count; };
  if (enough()) return true;
  // Each delivery re-checks the count and stops the loop once it is met, so run() below returns
  // when the last payload arrives instead of at the deadline; the lambda captures locals by
  // reference, which is why the observer is removed before this function returns.
  id observer = NSNotificationCenter::defaultCenter()->addObserverForName(RemoteNotifications::DidReceiveNotification,
                                                                          nullptr, [&](const Ref<NSNotification>&) {
                                                                            if (enough()) loop.stop();
                                                                          });
  std::mutex mutex;
  std::condition_variable finished;
  bool over = false;
  // The deadline thread shares mutex, finished and over with this frame, and `over` is written
  // only under the mutex; the join below must come before these locals go away.
  std::thread deadline([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return over; })) return;
    // The loop may be between two turns: told until it has stopped.
    while (!finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return over; })) loop.stop();
  });
  const auto start = std::chrono::steady_clock::now();
  // run() returns after any stop, or after an exception caught below, so the loop re-enters until
  // the count is met or the same span the deadline thread uses has passed on the steady clock.
  while (!enough() && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    try {
      loop.run();
    } catch (const NSException& exception) {
      // A handler's exception is reported on stderr and the wait goes on instead of failing the
      // command.
      std::cerr << "push wait: " << exception.name() << ": " << exception.reason() << "\n";
    }
  }
  {
    // Setting `over` under the lock and then notifying ends the deadline thread whether it is
    // still in its first wait or in its stop loop.
    std::lock_guard lock(mutex);
    over = true;
  }
  finished.notify_all();
  deadline.join();
  NSNotificationCenter::defaultCenter()->removeObserver(observer);
  // Checked again so that a payload arriving in the last turn still counts, even if the time ran
  // out.
  return enough();
}

// Dispatches on the first word; every failure is a std::runtime_error carrying a usage line or a
// reason, and success prints nothing.
void pushCommand(const HeadlessHostCommand& command, std::ostream& out) {
  const auto& args = command.arguments;
  if (args.empty()) throw std::runtime_error("usage: push receive JSON | push open N | push wait N [SECONDS]");
  if (args[0] == "receive") {
    if (args.size() < 2) throw std::runtime_error("usage: push receive JSON");
    const std::string json = command.restAfter(1);
    Ref<NSError> error;
    // Fragments are allowed so that a bare number or string parses, and the cast below then
    // rejects it by naming its JSON kind, instead of failing with a parse error.
    id payload = NSJSONSerialization::JSONObjectWithData(json, NSJSONSerialization::ReadingFragmentsAllowed, &error);
    if (!payload) throw std::runtime_error(NSJSONSerialization::readingErrorMessage(json, *error));
    auto userInfo = cast<NSDictionary>(payload);
    if (!userInfo)
      throw std::runtime_error("push receive needs a JSON object, not " + NSJSONSerialization::kindName(payload));
    // The identifier is computed before deliver adds this payload: with two payloads received
    // before, it is "push-3".
    RemoteNotifications::deliver(userInfo, nextReceivedIdentifier());
  } else if (args[0] == "open") {
    if (args.size() != 2) throw std::runtime_error("usage: push open N");
    const std::optional<size_t> number = countArgument(args[1]);
    if (!number) throw std::runtime_error("push open: N is a number from 1, not \"" + args[1] + "\"");
    auto center = UNUserNotificationCenter::currentNotificationCenter();
    // Counted before the open, because an opened notification leaves the delivered list; the error
    // then reports the count the user chose from.
    const size_t delivered = center->deliveredNotifications().size();
    // N is 1-based, so `push open 1` opens index 0.
    if (!center->openDeliveredNotification(*number - 1))
      throw std::runtime_error("push open: there is no delivered notification " + args[1] + " (" +
                               std::to_string(delivered) + " delivered)");
  } else if (args[0] == "wait") {
    if (args.size() < 2 || args.size() > 3) throw std::runtime_error("usage: push wait N [SECONDS]");
    const std::optional<size_t> count = countArgument(args[1]);
    if (!count) throw std::runtime_error("push wait: N is a number from 1, not \"" + args[1] + "\"");
    double seconds = DefaultWaitSeconds;
    if (args.size() == 3) {
      char* end = nullptr;
      // strtod must consume the whole word and the value must lie from 0 to 3600; the negated
      // comparison also rejects NaN, since every comparison with NaN is false. "1.5" waits one and
      // a half seconds, while "5s" fails.
      seconds = std::strtod(args[2].c_str(), &end);
      if (args[2].empty() || *end || !(seconds >= 0 && seconds <= 3600))
        throw std::runtime_error("push wait: SECONDS is a number from 0 to 3600, not \"" + args[2] + "\"");
    }
    // On timeout the message names how many arrived, for example "push wait: 1 received, not 2,
    // within 10 seconds".
    if (!waitForReceived(*count, seconds))
      throw std::runtime_error("push wait: " + std::to_string(RemoteNotifications::received().size()) +
                               " received, not " + args[1] + ", within " +
                               (args.size() == 3 ? args[2] : std::string("10")) + " seconds");
  } else {
    throw std::runtime_error("usage: push receive JSON | push open N | push wait N [SECONDS]");
  }
  out << std::flush;
}

/// A text of the dictionary, or null.
id textOrNull(const Ref<NSDictionary>& dictionary, std::string_view key) {
  // A key that is missing, or whose value is not a string, becomes NSNull, so a numeric title
  // shows as null; a null dictionary gives null for every key.
  auto text = dictionary ? cast<NSString>(dictionary->objectForKey(key)) : nullptr;
  return text ? id(text) : id(NSNull::null());
}

// For {"aps":{"alert":{"title":"Hi"},"badge":2},"k":"v"} the entry is title "Hi", body null, badge
// 2 and data {"k":"v"}; an "alert" given as a plain string is not a dictionary, so title and body
// are both null.
id receivedEntry(const Ref<NSDictionary>& payload) {
  auto aps = cast<NSDictionary>(payload->objectForKey("aps"));
  auto alert = aps ? cast<NSDictionary>(aps->objectForKey("alert")) : nullptr;
  auto badge = aps ? cast<NSNumber>(aps->objectForKey("badge")) : nullptr;
  std::vector<NSDictionary::Entry> data;
  for (const auto& entry : payload->entries())
    if (auto key = cast<NSString>(entry.key); key && key->UTF8String() != "aps") data.push_back(entry);
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {pushText("title"), textOrNull(alert, "title")},
      {pushText("body"), textOrNull(alert, "body")},
      {pushText("badge"), badge && !badge->isBoolean() ? id(badge) : id(NSNull::null())},
      {pushText("data"), std::make_shared<NSDictionary>(std::move(data))}});
}

id pushNotificationsSection() {
  const auto& received = RemoteNotifications::received();
  std::vector<id> entries;
  entries.reserve(received.size());
  for (const auto& payload : received) entries.push_back(receivedEntry(payload));
  return std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{pushText("received"), NSArray::arrayWithObjects(std::move(entries))}});
}

}  // namespace

// Only the first 8 characters of the registration token are shown, and null when the token is
// empty; topics keep the order in which subscribedTopics() returns them.
id messagingEntry() {
  auto messaging = FIRMessaging::messaging();
  const std::string& token = messaging->currentToken();
  std::vector<id> topics;
  for (const auto& topic : messaging->subscribedTopics()) topics.push_back(pushText(topic));
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {pushText("token"), token.empty() ? id(NSNull::null()) : id(pushText(token.substr(0, 8)))},
      {pushText("topics"), NSArray::arrayWithObjects(std::move(topics))}});
}

void registerWithHost() {
  HeadlessHostExtensions::addCommand("push", &pushCommand, BackendHostOptions::PushCommandHelp);
  HeadlessHostExtensions::addDumpSection("pushNotifications", &pushNotificationsSection);
}

}  // namespace BackendPushHostCommands
