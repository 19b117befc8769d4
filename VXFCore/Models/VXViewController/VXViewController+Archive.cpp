// The archive of a screen: "rootVXView", "dataBinderHelper",
// "handleDataRequestHelpersArray" and "viewEventActions" beside the model keys.
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace {

/// "viewEventActions" when every value is a list of objects; else none.
Ref<NSDictionary> viewEventActionsArchive(const NSDictionary& jsonDictionary) {
  Ref<NSDictionary> archive = JSONRead::dictionary(jsonDictionary, "viewEventActions");
  if (!archive) return nullptr;
  // Given {"a": [{}], "b": 3}, the answer is none, so one bad value drops the actions of every
  // event instead of stopping the read.
  for (const NSDictionary::Entry& entry : *archive)
    if (!JSONRead::dictionaries(cast<NSArray>(entry.value))) return nullptr;
  return archive;
}

// Works for any container of objects that have jsonDictionary, and keeps their order.
Ref<NSArray> archivesOf(const auto& objects) {
  std::vector<id> archives;
  archives.reserve(objects.size());
  for (const auto& object : objects) archives.push_back(object->jsonDictionary());
  return NSArray::arrayWithObjects(std::move(archives));
}

}  // namespace

id VXViewController::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The model keys are read first, which provides the uniqueId used in the messages below.
  VXModel::initWithJSONDictionary(jsonDictionary);
  Ref<NSDictionary> rootArchive = JSONRead::dictionary(*jsonDictionary, "rootVXView");
  if (!rootArchive) fatalError("The screen " + uniqueId() + " has no \"rootVXView\" object");
  // The root is always a plain view, whatever its "class" says.
  setRootVXView(ArchiveReadContext::readNested(*rootArchive, "rootVXView",
                                               [&] { return VXView::viewWithJSONDictionary(rootArchive); }));
  // A missing "dataBinderHelper" object is passed on as none, for the helper's factory to handle.
  setDataBinderHelper(
      VXModelDataBinderHelper::binderWithJSONDictionary(JSONRead::dictionary(*jsonDictionary, "dataBinderHelper")));

  readHandleDataRequestHelpers(*jsonDictionary);

  Ref<NSDictionary> eventActions = viewEventActionsArchive(*jsonDictionary);
  // An absent or malformed archive becomes an empty dictionary, so the screen still starts with an
  // emptied action table.
  initViewEventActionsWithJSONDictionary(eventActions ? eventActions : std::make_shared<NSDictionary>());
  return self();
}

Ref<NSMutableDictionary> VXViewController::jsonDictionary() const {
  Ref<NSMutableDictionary> dictionary = VXModel::jsonDictionary();
  dictionary->setObject(rootVXView()->jsonDictionary(), "rootVXView");
  dictionary->setObject(dataBinderHelper()->jsonDictionary(), "dataBinderHelper");
  if (!handleDataRequestHelpersArray_) fatalError("The screen " + uniqueId() + " has no data request list");
  // An empty request list is left out of the archive, and so is an empty action table below.
  if (!handleDataRequestHelpersArray_->empty())
    dictionary->setObject(handleDataRequestHelpersArchives(), "handleDataRequestHelpersArray");
  Ref<NSMutableDictionary> eventActions = jsonDictionaryForViewEventActions();
  if (eventActions->count() > 0) dictionary->setObject(eventActions, "viewEventActions");
  return dictionary;
}

void VXViewController::initViewEventActionsWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Clearing comes first, so even a none argument leaves no earlier actions behind.
  emptyInitViewEventActionsDict();
  if (!jsonDictionary) return;
  for (const NSDictionary::Entry& entry : *jsonDictionary) {
    auto name = cast<NSString>(entry.key);
    std::optional<ViewEvent> event = name ? ViewEvent::initWithRawValue(name->UTF8String()) : std::nullopt;
    // A key that is not a string, or that names no known event, stops the read; a key that is not
    // a string is shown by its description.
    if (!event)
      fatalError("Unknown screen event " + (name ? "\"" + name->UTF8String() + "\"" : entry.key->description()));
    auto archives = JSONRead::dictionaries(cast<NSArray>(entry.value));
    // `name` is set here, because a missing name has already failed above. When called from
    // initWithJSONDictionary the lists were already checked by viewEventActionsArchive, so this
    // check only stops direct callers.
    if (!archives) fatalError("The actions of \"" + name->UTF8String() + "\" are not a list of objects");
    for (const Ref<NSDictionary>& archive : *archives)
      addViewEventAction(EventAction::unarchiveEventAction(archive), *event);
  }
}

Ref<NSMutableDictionary> VXViewController::jsonDictionaryForViewEventActions() const {
  auto dictionary = std::make_shared<NSMutableDictionary>();
  // Events are written in ViewEvent::all() order under their raw values, and only those with at
  // least one action.
  for (ViewEvent event : ViewEvent::all())
    if (numberOfViewEventActions(event) > 0)
      dictionary->setObject(archivesOf(allViewEventActions(event)), event.rawValue());
  return dictionary;
}
