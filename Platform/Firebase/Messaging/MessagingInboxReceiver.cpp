#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UserNotifications/RemoteNotifications.h"

MessagingInboxReceiver& MessagingInboxReceiver::shared() {
  static MessagingInboxReceiver receiver;
  return receiver;
}

void MessagingInboxReceiver::start(const std::string& token) {
  if (token == token_) return appConfigured();  // watched already, or waiting for an app
  stop();
  token_ = token;
  appConfigured();
}

void MessagingInboxReceiver::appConfigured() {
  if (token_.empty() || inbox_) return;
  auto app = FIRApp::defaultApp();
  if (!app) return;  // waits for the first app configured
  std::string error;
  auto database = app->embeddedDatabase(&error);
  // A hosted app's devices have no inbox here: nothing to open or watch.
  if (!database && error.empty()) return;
  auto inbox = database ? MessagingInbox::of(database, &error) : nullptr;
  if (!inbox) {
    std::fprintf(stderr, "Messaging: push messages cannot be received: %s\n", error.c_str());
    return;
  }
  inbox_ = std::move(inbox);
  const uint64_t generation = ++generation_;
  handle_ = inbox_->watch(token_, [this, generation] {
    if (generation == generation_) deliverPending();
  });
}

void MessagingInboxReceiver::stop() {
  if (inbox_) inbox_->unwatch(handle_);
  inbox_ = nullptr;
  handle_ = 0;
  token_.clear();
  handedOver_.clear();
  ++generation_;
}

void MessagingInboxReceiver::checkNow() {
  if (inbox_) deliverPending();
}

void MessagingInboxReceiver::deliverPending() {
  // Delivery runs the app's code, which may stop this receiver: keep what
  // the marks need.
  const std::shared_ptr<MessagingInbox> inbox = inbox_;
  const uint64_t generation = generation_;
  std::vector<int64_t> taken;
  for (const MessagingInbox::Row& row : inbox->pending(token_)) {
    if (!handedOver_.insert(row.id).second) continue;  // its mark is on its way
    taken.push_back(row.id);
    Ref<NSError> error;
    auto payload = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(row.payload, 0, &error));
    if (!payload) {
      std::fprintf(stderr, "Messaging: inbox row %lld is dropped: its payload is not a JSON object%s\n",
                   static_cast<long long>(row.id), error ? (": " + error->localizedDescription()).c_str() : "");
      continue;
    }
    try {
      RemoteNotifications::deliver(payload, "push-inbox-" + std::to_string(row.id));
    } catch (const NSException& exception) {
      // The app's failure with one message: the message stays delivered.
      std::fprintf(stderr, "Messaging: inbox row %lld: %s: %s\n", static_cast<long long>(row.id),
                   exception.name().c_str(), exception.reason().c_str());
    }
    if (generation != generation_) break;  // stopped meanwhile
  }
  if (taken.empty()) return;
  inbox->markDelivered(taken, [this, taken, generation](const std::optional<std::string>& failed) {
    if (failed) {
      // Still pending in the file: kept as handed over, so that this
      // process does not hand them over again.
      std::fprintf(stderr, "Messaging: inbox rows could not be marked delivered: %s\n", failed->c_str());
      return;
    }
    if (generation == generation_)
      for (const int64_t id : taken) handedOver_.erase(id);
  });
}
