#pragma once
// What an asynchronous step of the backend managers hands its completion:
// success with a value, or failure with the manager's error. A step that
// only says "done" answers BackendResult<void, Error>.
//
// A result converts from its value and from its error, so a step completes
// with `completion(record)`, `completion(DatabaseError::offline())` or
// `completion(BackendResult<void, DatabaseError>())`.
//
// `Result<Value>` names the record store's result alone
// (BackendRecordsManager::Result, over its DatabaseError), which the layers
// above complete with when their failure is the store's. A manager with
// errors of its own names its results after what they finish: the images
// manager's UploadResult, the schema manager's ChangeResult, the user
// manager's SignInResult, ...
//
// Reading the value of a failure is the broken invariant of unwrapping
// nothing; error() answers none for a success, so a caller may compare it
// with an error whatever the outcome.
//
// A result is never dropped unread ([[nodiscard]]): a failure that nobody
// reads is a failure nobody hears of.
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Runtime/Errors.h"

template <class Value, class Error> class [[nodiscard]] BackendResult {
  static_assert(!std::is_same_v<std::remove_cv_t<Value>, std::remove_cv_t<Error>>,
                "a result must tell its value from its error");

 public:
  /// A success.
  BackendResult(Value value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  /// A failure.
  BackendResult(Error error)
      : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool succeeded() const { return state_.index() == 0; }
  /// The value of a success.
  const Value& value() const& {
    if (!succeeded()) fatalError(kFoundNilWhileUnwrapping);
    return std::get<0>(state_);
  }
  Value&& value() && {
    if (!succeeded()) fatalError(kFoundNilWhileUnwrapping);
    return std::get<0>(std::move(state_));
  }
  /// The error of a failure; none for a success.
  std::optional<Error> error() const {
    if (succeeded()) return std::nullopt;
    return std::get<1>(state_);
  }

 private:
  std::variant<Value, Error> state_;
};

template <class Error> class [[nodiscard]] BackendResult<void, Error> {
 public:
  /// Done.
  BackendResult() = default;
  /// A failure.
  BackendResult(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool succeeded() const { return !error_; }
  /// The error of a failure; none when done.
  std::optional<Error> error() const { return error_; }

 private:
  std::optional<Error> error_;
};
