#pragma once
// Settings that outlive the process: property-list values (NSString,
// NSNumber, NSData, NSDate, NSArray and NSDictionary with string keys) by
// key, one store per suite.
//
// Each suite is one JSON file "<suite>.json" in the preferences folder of
// the data root (NSFileManager). NSData and NSDate are written as
// {"$data": base64} and {"$date": seconds since 2001}, so they read back as
// the same classes; numbers keep their kind (bool, integer, floating). A
// dictionary of one key starting with "$" is wrapped as {"$dict": {...}} so
// it is never taken for such a tag.
//
// Every change reaches the file at once, written atomically, unless the
// main run loop is running: then the changes of one turn are written
// together at its next turn (and at exit). A file that cannot be read or
// parsed is reported on stderr, kept as "<file>.corrupt" and the suite
// starts empty.
//
// One object stands for each suite; all are safe to use from any thread.
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class NSMutableDictionary;
class NSString;

class NSUserDefaults : public NSObject {
  VX_OBJECT(NSUserDefaults, NSObject)
 public:
  /// Loads the suite's file; use standardUserDefaults or initWithSuiteName.
  NSUserDefaults(std::string suiteName, std::string filePath);
  ~NSUserDefaults() override;

  /// The app's own settings (suite "standard").
  static Ref<NSUserDefaults> standardUserDefaults();
  /// The settings of a named suite, or none for a name that is not a plain
  /// file name: empty, ".", "..", with "/" or NUL, or longer than 200 bytes.
  static Ref<NSUserDefaults> initWithSuiteName(std::string_view name);
  /// Writes what is pending and forgets every suite, so the next use reads
  /// the files again (as a new process would). Objects got before keep
  /// working on their own.
  static void resetStandardUserDefaults();

  const std::string& suiteName() const { return suiteName_; }
  const std::string& filePath() const { return filePath_; }

  id objectForKey(std::string_view key) const;
  /// Stores a copy of a property-list value; none removes the key. Anything
  /// else (or a non-finite number or date) throws NSInvalidArgumentException
  /// and changes nothing.
  void setObject(const id& value, std::string_view key);
  void removeObjectForKey(std::string_view key);
  void setInteger(NSInteger value, std::string_view key);
  void setBool(bool value, std::string_view key);
  void setDouble(double value, std::string_view key);

  /// A string, or a number's text; none otherwise.
  Ref<NSString> stringForKey(std::string_view key) const;
  /// Numbers converted, strings read as NSString reads numbers; 0 or false
  /// otherwise.
  NSInteger integerForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;

  /// Erases every value of the suite of that name (a name initWithSuiteName
  /// refuses changes nothing).
  void removePersistentDomainForName(std::string_view name) const;

  /// A snapshot of every key and value.
  Ref<NSDictionary> dictionaryRepresentation() const;
  /// Writes pending changes; false when the file could not be written (the
  /// changes stay pending).
  bool synchronize();

 private:
  void load();
  /// After a change (lock held): writes now, or at the loop's next turn.
  void changed();
  bool writeLocked();

  const std::string suiteName_;
  const std::string filePath_;
  mutable std::mutex mutex_;
  Ref<NSMutableDictionary> values_;
  bool dirty_ = false;
  bool flushPosted_ = false;
};
