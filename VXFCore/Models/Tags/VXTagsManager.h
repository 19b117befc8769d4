#pragma once
// Which archived objects carry which tags: object unique id to the unique
// ids of its tags, in the order they were added, each once. Kept in memory
// and in "VXTagsManagerData.json" of the application folder, which is read
// when the manager is made and written (compact JSON, atomically) only by
// save().
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSFileManager;
class NSMutableDictionary;
class VXCurrentApplication;
class VXObject;
class VXTag;

class VXTagsManager : public NSObject {
  VX_OBJECT(VXTagsManager, NSObject)
 public:
  using ObjectsTagsDict = std::map<std::string, std::vector<std::string>>;

  /// A manager for `application`, which owns it and outlives it, holding
  /// the tags file's content. A missing file, or one that is not a JSON
  /// object of lists of texts, gives an empty registry (the latter with a
  /// warning).
  VXTagsManager(const Ref<VXCurrentApplication>& application, Ref<NSFileManager> fileManager);
  VXTagsManager() = default;  // not initialised yet: use initWithApplication
  /// The runtime's initialiser ("initWithApplication:fileManager:"): reads
  /// the tags file as the constructor does; no file manager means the
  /// default one.
  Ref<VXTagsManager> initWithApplication(const Ref<VXCurrentApplication>& application, Ref<NSFileManager> fileManager);

  /// "VXTagsManagerData.json".
  static const std::string& fileName();

  const ObjectsTagsDict& objectsTagsDict() const { return objectsTagsDict_; }
  void setObjectsTagsDict(ObjectsTagsDict objectsTagsDict) { objectsTagsDict_ = std::move(objectsTagsDict); }

  /// Writes the registry to the tags file, replacing it in one step.
  /// Answers whether it was written; a failure is logged and leaves the
  /// file and the registry as they were.
  virtual bool save();
  /// Appends the tag to the object's tags unless it is there already.
  virtual void addTag(const VXTag& tag, const VXObject& object);
  /// Removes the tag from the object's tags; an object left without tags
  /// loses its entry.
  virtual void deleteTag(const VXTag& tag, const VXObject& object);
  /// Removes the object's entry.
  virtual void clearTagsOfVXObject(const VXObject& object);
  /// Removes the tag from every object.
  virtual void deleteVXTagFromAllVXObjects(const VXTag& tag);
  /// The object's tags, freshly built from the current application's tags
  /// archive in order; none when the object has no entry. Ids that the
  /// archive does not hold (or no current application) are left out.
  virtual std::optional<std::vector<Ref<VXTag>>> getTagsOfVXObject(const VXObject& object) const;

  /// The tags file's path, computed afresh at each use.
  std::string filePath() const;

  /// The registry as the tags file holds it: object id to a list of tag ids.
  static Ref<NSMutableDictionary> jsonObject(const ObjectsTagsDict& objectsTagsDict);
  /// The registry a JSON value holds; none unless it is an object whose
  /// members are lists of texts.
  static std::optional<ObjectsTagsDict> objectsTagsDictFromJSON(const id& json);

  static void declareRuntimeFace(objc::ClassDeclaration<VXTagsManager>& d);

 private:
  /// The registry from the tags file, when there is one that reads.
  void readFile();

  std::weak_ptr<VXCurrentApplication> application_;
  Ref<NSFileManager> fileManager_;
  ObjectsTagsDict objectsTagsDict_;
};
