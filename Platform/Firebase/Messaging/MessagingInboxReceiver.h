#pragma once
// The device's end of the push inbox. Once the device has a registration
// token (FIRMessaging makes it when the app hands its APNs token over) the
// token's inbox in the project of the process's default app is watched
// (MessagingInbox::watch, woken by the database file's signal whichever
// process wrote the rows). Each row not delivered yet is handed over once,
// oldest first, on the main loop: its payload, the notification's user
// info, is delivered as a remote notification (RemoteNotifications: kept
// as received, listed in the notification center with the user's
// permission, given to the app delegate), then the row is marked delivered.
// A row whose payload is not a JSON object is marked delivered as well,
// with a line on standard error, so that it is not read again.
//
// Without a default app when the token is made, the watch starts when the
// first app is configured. A database or inbox that cannot be used is told
// on standard error; the app goes on without receiving. A hosted default
// app's project has no inbox on this machine: nothing is opened or watched.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Platform/Firebase/Messaging/MessagingInbox.h"

class MessagingInboxReceiver {
 public:
  /// The process's receiver.
  static MessagingInboxReceiver& shared();

  /// Watches the token's inbox, instead of any watched before; the token
  /// watched already changes nothing.
  void start(const std::string& token);
  /// An app was configured: starts the watch that waited for one.
  void appConfigured();
  /// Stops watching and forgets the token (between tests).
  void stop();
  bool isWatching() const { return inbox_ != nullptr; }
  /// Hands over what is pending now, as a signal of the file would.
  void checkNow();

 private:
  MessagingInboxReceiver() = default;
  void deliverPending();

  std::string token_;
  std::shared_ptr<MessagingInbox> inbox_;
  MessagingInbox::Handle handle_ = 0;
  /// Rows handed over whose mark is not durable yet.
  std::set<int64_t> handedOver_;
  /// Tells apart the watches of successive starts.
  uint64_t generation_ = 0;
};
