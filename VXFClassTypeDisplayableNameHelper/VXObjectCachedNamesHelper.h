#pragma once
// The display names of archived objects by unique id, remembered.
//
// A lookup answers from the cache, else from the current application's
// archives, chosen by the id's prefix: "VXModel_", "VXViewController_",
// "VXBackendModel_" and "VXCell_" read the "displayName" stored in their
// archive without building the object (and an id the archive lacks has no
// name, even if another archive holds it); any other id is built from the
// merged archive and named by its displayName. A name found is cached; a
// miss is not, so the next lookup asks the archives again.
//
// From its creation an instance follows ArchiveHelper's notification
// "ArchiveHelper_DidCreateJSONStringForVXObjectNotificationName": every
// object whose JSON text is made enters the cache with its current display
// name, replacing the earlier one. Entries are never removed.
//
// Not locked: use it on the thread that writes the archives (the main
// thread). Only shared() may be first called from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Runtime/ObjCClass.h"

class NSNotification;
class VXObject;

class VXObjectCachedNamesHelper : public NSObject {
  VX_OBJECT(VXObjectCachedNamesHelper, NSObject)
 public:
  using NamesDict = std::unordered_map<std::string, std::string>;

  VXObjectCachedNamesHelper() = default;  // not initialised yet: use init
  ~VXObjectCachedNamesHelper() override;

  /// The instance every caller shares, made on first use and kept for the
  /// life of the process.
  static const Ref<VXObjectCachedNamesHelper>& shared();

  /// An empty cache that follows the archive notification. Answers the receiver.
  virtual Ref<VXObjectCachedNamesHelper> init();

  /// Caches the object under "vxObject" of an archive notification; a
  /// notification without one is ignored.
  virtual void didReceiveJSONStringForVXObjectNotification(const Ref<NSNotification>& notification);

  const NamesDict& uniqueIdCachedNameDict() const { return uniqueIdCachedNameDict_; }
  void setUniqueIdCachedNameDict(NamesDict names) { uniqueIdCachedNameDict_ = std::move(names); }

  /// The cached name, else the archives' name (then cached), else none.
  virtual std::optional<std::string> displayNameFor(const std::string& uniqueId);
  /// Stores the object's display name under its unique id (no object: nothing).
  virtual void updateCacheFor(const Ref<VXObject>& object);
  /// The archives' name of the id, read afresh; the cache is neither read
  /// nor written. None without a current application, for an id its archive
  /// does not hold, and for "VXBackendModel_" ids while the application has
  /// no backend models archive.
  virtual std::optional<std::string> getDisplayNameWithUniqueId(const std::string& uniqueId) const;

  static void declareRuntimeFace(objc::ClassDeclaration<VXObjectCachedNamesHelper>& d);

 private:
  NamesDict uniqueIdCachedNameDict_;
  id observation_;
};
