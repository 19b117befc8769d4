#pragma once
// The clients of one kind made for the configured apps: one per app, made
// on first use and kept for the life of the process (main thread only).
// Each client class (FIRDatabase, FIRAuth, FIRStorage, FIRFunctions) keeps
// its own, through its slot.
#include <map>
#include <memory>
#include <string>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Ref.h"

class FIRApp;

template <class Client> class AppClients {
 public:
  /// The app's client; on first use a new one is put in the app's slot,
  /// then `setUp` runs on it (a client asked for again meanwhile is that
  /// one). A `setUp` that throws takes the client out of the slot again,
  /// so no half-made client is kept; the next call tries anew. No app is
  /// refused (NSInvalidArgumentException: "`selector` needs a configured
  /// app").
  template <class SetUp> static Ref<Client> of(const Ref<FIRApp>& app, const char* selector, SetUp setUp) {
    if (!app) throw NSException(NSException::InvalidArgument, std::string(selector) + " needs a configured app");
    Ref<Client>& slot = made()[app.get()];
    if (slot) return slot;
    slot = std::make_shared<Client>();
    Ref<Client> client = slot;
    try {
      setUp(*client);
    } catch (...) {
      made().erase(app.get());
      throw;
    }
    return client;
  }
  /// Every client made, by app.
  static std::map<const FIRApp*, Ref<Client>>& made() {
    static std::map<const FIRApp*, Ref<Client>> clients;
    return clients;
  }
};
