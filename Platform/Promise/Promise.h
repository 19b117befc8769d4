#pragma once
// A promise: a value or an error that a piece of work delivers later.
//
// - The body given to make() runs at once, inside make(), with the two
//   functions that settle the promise: fulfil (with the value; none for a
//   Promise<void, E>) and reject (with the error).
// - A promise settles once: the first of fulfil and reject decides, later
//   calls are ignored.
// - Handlers (then, catchError) always run on the main queue
//   (DispatchQueue::main()), at a later turn of the main loop, never inside
//   the call that settles the promise or that adds the handler; a handler
//   added after the promise settled runs the same way. Handlers of one
//   promise run in the order they were added.
// - all(list) is fulfilled with every value in the list's order once all are
//   fulfilled (at once for an empty list), and rejected with the first error
//   as soon as one promise is rejected; results still to come are ignored.
//
// A promise is a handle: copies share one state. The settle functions keep
// that state alive, so a promise lives as long as the work that will settle
// it; handlers are dropped once they have been posted.
//
// Settling and adding handlers are safe from any thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Foundation/DispatchQueue.h"

template <class T, class E> class Promise {
 public:
  /// What a fulfilled promise holds (std::monostate for a promise without value).
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  using Fulfil = std::conditional_t<std::is_void_v<T>, std::function<void()>, std::function<void(Value)>>;
  using Reject = std::function<void(E)>;
  using OnFulfilled = std::conditional_t<std::is_void_v<T>, std::function<void()>, std::function<void(const Value&)>>;
  using OnRejected = std::function<void(const E&)>;
  /// What all() of a list of these promises delivers.
  using AllValue = std::conditional_t<std::is_void_v<T>, void, std::vector<Value>>;

  /// Runs `body` at once with the promise's settle functions.
  static Promise make(const std::function<void(Fulfil, Reject)>& body) {
    Promise promise;
    body(promise.fulfiller(), promise.rejecter());
    return promise;
  }

  /// A promise fulfilled already (its handlers still run on the main queue).
  static Promise fulfilled()
    requires std::is_void_v<T>
  {
    Promise promise;
    promise.state_->settle(Value{}, std::nullopt);
    return promise;
  }
  static Promise fulfilled(Value value)
    requires(!std::is_void_v<T>)
  {
    Promise promise;
    promise.state_->settle(std::move(value), std::nullopt);
    return promise;
  }
  static Promise rejected(E error) {
    Promise promise;
    promise.state_->settle(std::nullopt, std::move(error));
    return promise;
  }

  /// Adds a handler for the value; answers this promise, so that a
  /// catchError can follow.
  Promise then(OnFulfilled onFulfilled) const {
    state_->add(Handler{std::move(onFulfilled), nullptr});
    return *this;
  }
  /// Adds a handler for the value and one for the error.
  Promise then(OnFulfilled onFulfilled, OnRejected onRejected) const {
    state_->add(Handler{std::move(onFulfilled), std::move(onRejected)});
    return *this;
  }
  /// Adds a handler for the error.
  Promise catchError(OnRejected onRejected) const {
    state_->add(Handler{nullptr, std::move(onRejected)});
    return *this;
  }

  bool isPending() const { return !state_->settled(); }

  /// Waits for every promise of the list (see the top of this file).
  static Promise<AllValue, E> all(const std::vector<Promise>& promises) {
    using Result = Promise<AllValue, E>;
    if (promises.empty()) {
      if constexpr (std::is_void_v<T>) {
        return Result::fulfilled();
      } else {
        return Result::fulfilled({});
      }
    }
    Result result;
    struct Gather {
      std::mutex mutex;
      std::vector<std::optional<Value>> values;
      std::size_t missing = 0;
    };
    auto gather = std::make_shared<Gather>();
    gather->values.resize(promises.size());
    gather->missing = promises.size();
    auto fulfil = result.fulfiller();
    auto reject = result.rejecter();
    for (std::size_t i = 0; i < promises.size(); ++i) {
      promises[i].state_->addDirect(
          [gather, i, fulfil, reject](const std::optional<Value>& value, const std::optional<E>& error) {
            if (error) {
              reject(*error);
              return;
            }
            bool complete = false;
            {
              std::lock_guard lock(gather->mutex);
              gather->values[i] = *value;
              complete = --gather->missing == 0;
            }
            if (!complete) return;
            if constexpr (std::is_void_v<T>) {
              fulfil();
            } else {
              std::vector<Value> values;
              values.reserve(gather->values.size());
              for (auto& each : gather->values) values.push_back(std::move(*each));
              fulfil(std::move(values));
            }
          });
    }
    return result;
  }

 private:
  template <class, class> friend class Promise;

  struct Handler {
    OnFulfilled onFulfilled;
    OnRejected onRejected;
  };
  // Called where the promise settles, on the settling thread: only for all().
  using Direct = std::function<void(const std::optional<Value>&, const std::optional<E>&)>;

  class State : public std::enable_shared_from_this<State> {
   public:
    bool settled() const {
      std::lock_guard lock(mutex_);
      return value_.has_value() || error_.has_value();
    }
    void settle(std::optional<Value> value, std::optional<E> error) {
      std::vector<Handler> handlers;
      std::vector<Direct> directs;
      {
        std::lock_guard lock(mutex_);
        if (value_ || error_) return;
        value_ = std::move(value);
        error_ = std::move(error);
        handlers.swap(handlers_);
        directs.swap(directs_);
      }
      for (auto& handler : handlers) post(std::move(handler));
      for (auto& direct : directs) direct(value_, error_);
    }
    void add(Handler handler) {
      {
        std::lock_guard lock(mutex_);
        if (!value_ && !error_) {
          handlers_.push_back(std::move(handler));
          return;
        }
      }
      post(std::move(handler));
    }
    void addDirect(Direct direct) {
      {
        std::lock_guard lock(mutex_);
        if (!value_ && !error_) {
          directs_.push_back(std::move(direct));
          return;
        }
      }
      direct(value_, error_);
    }

   private:
    // Posts one handler with the settled outcome; the state stays alive
    // until it has run.
    void post(Handler handler) {
      DispatchQueue::main().async([self = this->shared_from_this(), handler = std::move(handler)] {
        if (self->error_) {
          if (handler.onRejected) handler.onRejected(*self->error_);
        } else if (handler.onFulfilled) {
          if constexpr (std::is_void_v<T>) {
            handler.onFulfilled();
          } else {
            handler.onFulfilled(*self->value_);
          }
        }
      });
    }

    mutable std::mutex mutex_;
    std::optional<Value> value_;  // set once, with error_ never both
    std::optional<E> error_;
    std::vector<Handler> handlers_;
    std::vector<Direct> directs_;
  };

  Promise() : state_(std::make_shared<State>()) {}

  Fulfil fulfiller() const {
    if constexpr (std::is_void_v<T>) {
      return [state = state_] { state->settle(Value{}, std::nullopt); };
    } else {
      return [state = state_](Value value) { state->settle(std::move(value), std::nullopt); };
    }
  }
  Reject rejecter() const {
    return [state = state_](E error) { state->settle(std::nullopt, std::move(error)); };
  }

  std::shared_ptr<State> state_;
};
