/*
 * Exposes five model classes to the runtime. Each register function adds the selectors, properties
 * and protocols of one class, and forwards every call to the C++ member, converting between
 * runtime values (Ref, NSInteger, NSArray) and C++ types. Several adapters turn nil arguments into
 * no-ops or nil results before they dereference them. A bad image source number or an unreadable
 * tag registry stops the call instead. registerApplicationResourcesClasses runs all five functions
 * and then registers seven classes with objc::registerClasses, on its first call only.
 */
#include "Models/ApplicationInfo/ApplicationResourcesRegistration.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSString.h"
#include "Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "Models/CustomFonts/CustomFontsHelper.h"
#include "Models/ImageAssets/VXImageAsset.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Tags/VXTag.h"
#include "Models/Tags/VXTagsManager.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXProtocol/VXProtocol.h"
#include "Models/VXViewController/VXSegue.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIImage.h"

namespace {

// Makes the save and force-refresh protocols refine ArchivableHelper and returns that base
// protocol. The class adopts only the base protocol, so adopting it does not declare either
// refinement.
ObjCProtocol* declareArchivableHelperProtocols() {
  ObjCProtocol* archivable = objc::protocol("ArchivableHelper");
  objc::protocol("ArchivableHelperWithSave")->addInheritedProtocol(archivable);
  objc::protocol("ArchivableHelperWithForceRefresh")->addInheritedProtocol(archivable);
  return archivable;
}

void registerApplicationInfoHelper() {
  using H = ApplicationInfoHelper;
  ObjCClass* c = H::staticClass();
  c->addProtocol(declareArchivableHelperProtocols());
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  c->addInstanceMethod("init", +[](H* self) { return self->init(); });
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](H* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  // The mutable dictionary is handed out as the NSDictionary the selector promises.
  c->addInstanceMethod("JSONDictionary", +[](H* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  c->addInstanceMethod("updateWith:completionBlock:", +[](H* self, Ref<NSDictionary> json, std::function<void()> done) {
    self->updateWith(json, done);
  });
  // bundleVersionNumber is the only read-write property added here. launchSegue is read-only, and
  // its getter builds a new segue on every read.
  c->addProperty("bundleVersionNumber", &H::bundleVersionNumber,
                 +[](H* self, std::string value) { self->setBundleVersionNumber(value); });
  c->addProperty("launchSegue", &H::launchSegue);
}

// An absent interface set maps to nil. A present one, even an empty one, maps to an array of its
// elements in the set's iteration order.
Ref<NSArray> interfacesArray(const std::optional<VXProtocol::FunctionInterfaces>& interfaces) {
  return interfaces ? NSArray::arrayWithObjects(std::vector<id>(interfaces->begin(), interfaces->end())) : nullptr;
}

void registerVXProtocol() {
  ObjCClass* c = VXProtocol::staticClass();
  c->addInstanceMethod("setFunctionInterface:asRequired:", +[](VXProtocol* self, Ref<NSDictionary> interface, bool required) {
    self->setFunctionInterface(interface, required);
  });
  c->addInstanceMethod("removeFunctionInterface:",
                       +[](VXProtocol* self, Ref<NSDictionary> interface) { self->remove(interface); });
  c->addInstanceMethod("allOptionalFunctionInterfacesSet",
                       +[](VXProtocol* self) { return interfacesArray(self->allOptionalFunctionInterfacesSet()); });
  c->addInstanceMethod("allRequiredFunctionInterfacesSet",
                       +[](VXProtocol* self) { return interfacesArray(self->allRequiredFunctionInterfacesSet()); });
}

// Turns the raw number a caller passes into a Source. A number that names no source, say 7, stops
// the program with "Not a VXImageAsset source: 7".
VXImageAsset::Source sourceArgument(NSInteger raw) {
  auto source = VXImageAsset::sourceFromRawValue(raw);
  if (!source) fatalError("Not a VXImageAsset source: " + std::to_string(raw));
  return *source;
}

void registerVXImageAsset() {
  using A = VXImageAsset;
  ObjCClass* c = A::staticClass();
  c->addInstanceMethod("initWithName:source:",
                       +[](A* self, std::string name, NSInteger source) { return self->initWithName(name, sourceArgument(source)); });
  c->addProperty("image", +[](A* self) { return self->image(); }, +[](A* self, Ref<UIImage> image) { self->setImage(image); });
  // The getter hands out the enum's underlying number, and the setter checks the number it gets
  // back through sourceArgument.
  c->addProperty("source", +[](A* self) { return static_cast<NSInteger>(self->source()); },
                 +[](A* self, NSInteger source) { self->setSource(sourceArgument(source)); });
  c->addClassMethod("getUIImageForVXImageAsset:inApplication:fileManager:",
                    +[](Ref<A> asset, Ref<VXApplication> application, Ref<NSFileManager> fileManager) -> Ref<UIImage> {
                      // Any nil argument yields a nil image, so the C++ method is only reached
                      // with three references.
                      if (!asset || !application || !fileManager) return nullptr;
                      return A::getUIImage(*asset, *application, *fileManager);
                    });
  c->addClassMethod("overridenGetUIImages", +[] { return A::overridenGetUIImages(); });
  c->addClassMethod("setOverridenGetUIImages:", +[](Ref<NSDictionary> images) { A::setOverridenGetUIImages(images); });
  // The lambda ignores the class it is asked about and always answers VXImageAsset's list.
  AvailableMethodsProtocol::adopt(c, [](ObjCClass*) { return A::availableMethods(); });
}

void registerCustomFontsHelper() {
  // The delegate protocol is only named here and is added to no class.
  objc::protocol("CustomFontsHelperStudioDelegate");
  ObjCClass* c = CustomFontsHelper::staticClass();
  c->addInstanceMethod("loadFonts", +[](CustomFontsHelper* self) { self->loadFonts(); });
  c->addInstanceMethod("unloadFonts", +[](CustomFontsHelper* self) { self->unloadFonts(); });
}

void registerVXTagsManager() {
  using M = VXTagsManager;
  ObjCClass* c = M::staticClass();
  c->addProperty("objectsTagsDict", +[](M* self) -> Ref<NSDictionary> { return M::jsonObject(self->objectsTagsDict()); },
                 +[](M* self, Ref<NSDictionary> json) {
                   // A nil dictionary clears the registry to an empty one. A dictionary that
                   // objectsTagsDictFromJSON cannot read raises InvalidArgument before the setter
                   // runs, so the registry is left as it was.
                   auto registry = json ? M::objectsTagsDictFromJSON(json) : M::ObjectsTagsDict();
                   if (!registry) throw NSException(NSException::InvalidArgument, "objectsTagsDict needs lists of tag ids");
                   self->setObjectsTagsDict(std::move(*registry));
                 });
  c->addClassMethod("fileName", +[] { return M::fileName(); });
  c->addInstanceMethod("save", +[](M* self) { self->save(); });
  // This message and the next three do nothing when the tag or the object they need is nil.
  c->addInstanceMethod("addTag:toVXObject:", +[](M* self, Ref<VXTag> tag, Ref<VXObject> object) {
    if (tag && object) self->addTag(*tag, *object);
  });
  c->addInstanceMethod("deleteTag:fromVXObject:", +[](M* self, Ref<VXTag> tag, Ref<VXObject> object) {
    if (tag && object) self->deleteTag(*tag, *object);
  });
  c->addInstanceMethod("clearTagsOfVXObject:", +[](M* self, Ref<VXObject> object) {
    if (object) self->clearTagsOfVXObject(*object);
  });
  c->addInstanceMethod("deleteVXTagFromAllVXObjects:", +[](M* self, Ref<VXTag> tag) {
    if (tag) self->deleteVXTagFromAllVXObjects(*tag);
  });
  c->addInstanceMethod("getTagsOfVXObject:", +[](M* self, Ref<VXObject> object) -> Ref<NSArray> {
    // Yields nil both for a nil object and when the manager has no tag list for it. A present but
    // empty list gives an empty array.
    auto tags = object ? self->getTagsOfVXObject(*object) : std::nullopt;
    return tags ? NSArray::arrayWithObjects(std::vector<id>(tags->begin(), tags->end())) : nullptr;
  });
}

}  // namespace

void registerApplicationResourcesClasses() {
  // A function-local static is initialised exactly once, even with concurrent callers. So the five
  // register functions, and then objc::registerClasses, run on the first call only, and the class
  // additions are made before the classes are registered.
  static const bool done = [] {
    registerApplicationInfoHelper();
    registerVXProtocol();
    registerVXImageAsset();
    registerCustomFontsHelper();
    registerVXTagsManager();
    objc::registerClasses<ApplicationsManagerPath, ApplicationInfoHelper, VXImageAsset, VXProtocol, CustomFontsHelper,
                          VXTag, VXTagsManager>();
    return true;
  }();
  (void)done;
}
