#pragma once
// The archived objects of one kind, kept as JSON (one object per unique id)
// rather than as live objects: every lookup builds a new object, which
// belongs to its caller until it is set back.
//
// Each entry holds the object's JSON text, its parsed JSON object, or both:
// an archive read from an app description keeps the (immutable) JSON objects
// that were parsed with the description and makes a text only when one is
// asked for; a text that is set is parsed once, on the first lookup, and the
// result is kept. So the description is parsed once and lookups never parse.
//
// When the current application adopts VXApplicationStudioDelegate, storing a
// changed text and deleting a key are reported to it.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class VXObject;

class ArchivedGeneralObjectsIndexer : public NSObject, public JSONDictCodable {
  VX_OBJECT_NAMED(ArchivedGeneralObjectsIndexer, NSObject, "VXFCore.ArchivedGeneralObjectsIndexer")
 public:
  ArchivedGeneralObjectsIndexer() = default;

  /// An empty archive. Answers the receiver.
  virtual id init();
  /// An archive of the members of a dictionary (unique id to the object's
  /// JSON object); none gives an empty archive. A member that is not a JSON
  /// object, or whose "uniqueId" text is not its key, is a broken invariant.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// Unique id to the object's JSON object, in the archive's order.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Unique id to JSON text, for every entry.
  Ref<NSDictionary> jsonStringsDict() const;
  /// Replaces every entry by the texts of a dictionary of texts (anything
  /// else in it is a broken invariant).
  void setJsonStringsDict(const NSDictionary& jsonStrings);

  /// The stored text (pretty-printed JSON), or none.
  virtual std::optional<std::string> archivedObjectJSONString(std::string_view key) const;
  /// The stored object's JSON object, parsed once; none without a text. A
  /// text that is not a JSON object, or whose "uniqueId" is not the key, is
  /// a broken invariant; without `requireValid` neither is checked and a
  /// text that is not a JSON object answers none.
  Ref<NSDictionary> archivedObjectJSONDictionary(std::string_view key, bool requireValid = true) const;
  /// The "displayName" text of the stored object, without building it.
  virtual std::optional<std::string> displayName(std::string_view key) const;

  /// Stores a text under a key; a text equal to the stored one changes
  /// nothing and reports nothing. `withFirebaseSync` is only passed on.
  void setArchivedObjectJSONString(std::string jsonString, std::string_view key) {
    setArchivedObjectJSONString(std::move(jsonString), key, true);
  }
  virtual void setArchivedObjectJSONString(std::string jsonString, std::string_view key, bool withFirebaseSync);
  /// Removes a key (a missing key is no error); always reported.
  void deleteArchivedObject(std::string_view key) { deleteArchivedObject(key, true); }
  virtual void deleteArchivedObject(std::string_view key, bool withFirebaseSync);

  /// The unique ids in the archive's order (the order they were added).
  virtual std::vector<std::string> allKeys() const;
  virtual size_t numberOfKeys() const { return entries_.size(); }
  /// The unique id at `index` of the ascending text order; an index out of
  /// range is a broken invariant.
  virtual std::string keyAtIndex(size_t index) const;

  /// The variables listed under "variablesSet" of a model's JSON object,
  /// built as the class registered as "VXVariable" and sorted by display
  /// name (code-point order). Empty when "variablesSet" is not a list of
  /// JSON objects, and while no such class is registered.
  static std::vector<Ref<VXObject>> variablesOfModelJSON(const NSDictionary& modelJSON);

  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedGeneralObjectsIndexer>& d);

 protected:
  /// Stores the object's text under its unique id.
  void setObject(const Ref<VXObject>& object);
  /// A new object built from the text under the key, when it is an instance
  /// of `cls`. A broken invariant of the build says which object it stopped
  /// in (ArchiveReadContext). Any other object answers none, or, when `classRequired`, is a
  /// broken invariant. No class (none is registered under the name the
  /// caller looked up) answers none.
  Ref<VXObject> buildObject(std::string_view key, ObjCClass* cls, bool classRequired) const;
  template <class T> Ref<T> buildObjectOf(std::string_view key, bool classRequired) const {
    return std::dynamic_pointer_cast<T>(buildObject(key, T::staticClass(), classRequired));
  }
  /// Deletes the object's text.
  void deleteObject(const VXObject& object);

 private:
  struct Entry {
    std::string key;
    // At least one of the two is set; the other is made from it when needed.
    mutable std::optional<std::string> text;
    mutable Ref<NSDictionary> json;
    const std::string& jsonText() const;
    /// None only for a text that is not a JSON object and !requireValid.
    const Ref<NSDictionary>& jsonObject(bool requireValid) const;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };

  const Entry* find(std::string_view key) const;
  void append(Entry entry);
  void removeAll();
  /// Tells the current application's studio hook, when it has one, of a
  /// stored text (`jsonString`) or, without one, of a deletion.
  void reportToStudio(const std::string* jsonString, std::string_view key, bool withFirebaseSync);

  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index_;
};
