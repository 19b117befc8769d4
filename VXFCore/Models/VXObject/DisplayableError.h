#pragma once
// An error that can be shown to the user: a failure type whose values are
// compared by case (and payload) and each carry one text for the user. The
// data requests show it in their error alerts; the frameworks that extend
// the core define the failures.
#include <string>

class DisplayableError {
 public:
  virtual ~DisplayableError() = default;
  /// The text shown to the user.
  virtual std::string displayableMessage() const = 0;
};
