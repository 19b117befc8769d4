#pragma once
// The archive forms of the core: types that write themselves as a JSON
// dictionary and are made from one. Runtime selectors: "JSONDictionary" and
// "initWithJSONDictionary:".
#include "Platform/Runtime/Ref.h"

class NSDictionary;
class NSMutableDictionary;

class JSONDictEncodable {
 public:
  virtual ~JSONDictEncodable() = default;
  /// The JSON form of the receiver.
  virtual Ref<NSMutableDictionary> jsonDictionary() const = 0;
};

class JSONDictDecodable {
 public:
  virtual ~JSONDictDecodable() = default;
  /// Initialises a freshly made object from its JSON form and answers the
  /// object that results: the receiver itself, or an instance of a derived
  /// class made in its place (see InitWithBlock). A form that cannot be read
  /// stops with a broken invariant.
  virtual id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) = 0;
};

class JSONDictCodable : public JSONDictEncodable, public JSONDictDecodable {};
