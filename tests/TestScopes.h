#pragma once
// Process-wide state a test changes for itself. Each scope makes its change
// when made and puts back what it found when it goes, however the test ends,
// so the tests of one executable, which run in one process, never see each
// other's settings. In a fixture, declare the scopes in the order they are
// to be made; they are undone in the reverse order.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/RunLoop.h"

/// Gives a variable another value for as long as the scope lives, then puts
/// back the value it had.
template <class T> class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), saved_(std::exchange(variable, std::move(value))) {}
  /// Only keeps the value, to put it back whatever the scope's owner does.
  explicit ScopedValue(T& variable) : variable_(variable), saved_(variable) {}
  ~ScopedValue() { variable_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T saved_;
};

/// Changes a setting through its setter for as long as the scope lives, then
/// sets it back to what its getter answered before.
template <class T> class ScopedSetting {
 public:
  template <class Get, class Set> ScopedSetting(Get&& get, Set&& set, T value)
      : set_(std::forward<Set>(set)), saved_(get()) {
    set_(std::move(value));
  }
  ~ScopedSetting() { set_(std::move(saved_)); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::function<void(T)> set_;
  T saved_;
};

/// The folder the app's files go to.
class ScopedDataRoot : ScopedSetting<std::string> {
 public:
  explicit ScopedDataRoot(std::string path)
      : ScopedSetting([] { return NSFileManager::defaultManager()->dataRoot(); },
                      [](std::string root) { NSFileManager::defaultManager()->setDataRoot(std::move(root)); },
                      std::move(path)) {}
};

/// The app's bundle folder.
class ScopedMainBundle : ScopedSetting<std::string> {
 public:
  explicit ScopedMainBundle(std::string path)
      : ScopedSetting([] { return NSBundle::mainBundle()->bundlePath(); }, &NSBundle::setMainBundlePath,
                      std::move(path)) {}
};

/// The main run loop emptied and on a manual clock; when the scope goes, the
/// loop is emptied again and back on the clock it had.
class ManualMainLoop {
 public:
  explicit ManualMainLoop(std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>())
      : clock(std::move(clock)), saved_(RunLoop::main().clock()) {
    RunLoop::main().reset();
    RunLoop::main().setClock(this->clock);
  }
  ~ManualMainLoop() {
    RunLoop::main().reset();
    RunLoop::main().setClock(saved_);
  }
  ManualMainLoop(const ManualMainLoop&) = delete;
  ManualMainLoop& operator=(const ManualMainLoop&) = delete;

  const std::shared_ptr<ManualClock> clock;

 private:
  std::shared_ptr<Clock> saved_;
};
