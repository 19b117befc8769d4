#pragma once
// The JSON objects of a text being read into an application, as the JSON
// reader made them: built only of the immutable collections, texts, numbers
// and null, and changed by no one since, as nothing can change them.
//
// While a scope lives on a thread, code building the application from that
// text can tell a member of its top-level object apart from a JSON object
// made elsewhere (which may hold mutable collections) without walking it.
class NSDictionary;

class ReaderMadeJSON {
 public:
  /// `root` is a top-level object that NSJSONSerialization made without
  /// mutable options.
  explicit ReaderMadeJSON(const NSDictionary& root);
  ~ReaderMadeJSON();
  ReaderMadeJSON(const ReaderMadeJSON&) = delete;
  ReaderMadeJSON& operator=(const ReaderMadeJSON&) = delete;

  /// Whether `value` is the value of a member of the top-level object of
  /// the innermost scope on this thread (the same object, not an equal one).
  static bool isMemberOfRoot(const NSDictionary& value);

 private:
  const NSDictionary* previous_;
};
