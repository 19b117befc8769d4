// The runtime interface of the cell template and the cells that host it.
#include "Foundation/NSDictionary.h"
#include "Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "Models/VXCell/VXCell.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXViews/UIMasterCollectionViewCell.h"
#include "Models/VXViews/UIMasterTableViewCell.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Runtime/ObjCRuntime.h"

namespace {

// Adds the protocol, the archive methods, the properties, the root-view and undo methods, copying
// and saving to the cell class, then registers it with the runtime.
void registerCell() {
  using C = VXCell;
  ObjCClass* c = C::staticClass();
  c->addProtocol(objc::protocol(HasRootVXViewProtocol::protocolName));
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](C* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  // The mutable dictionary is answered under the immutable type.
  c->addInstanceMethod("JSONDictionary", +[](C* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  c->addProperty("contentView", &C::contentView, &C::setContentView);
  c->addProperty("size", &C::size, &C::setSize);
  c->addProperty("dynamicSize", &C::dynamicSize, &C::setDynamicSize);
  c->addInstanceMethod("rootVXView", &C::rootVXView);
  c->addProperty("dataBinderHelper", &C::dataBinderHelper, &C::setDataBinderHelper);
  c->addInstanceMethod("updateRootVXViewFromUndoWithNewRootVXView:",
                       +[](C* self, Ref<VXView> view) { self->updateRootVXViewFromUndo(view); });
  c->addInstanceMethod("copyWithZone:", +[](C* self, id) { return self->copy(); });
  c->addInstanceMethod("save", +[](C* self) { self->save(); });
  objc::registerClass(c);
}

}  // namespace

void registerVXCellClasses() {
  // The static's initialiser runs once, so repeated calls register nothing twice.
  static const bool done = [] {
    // The cell class is registered before the two cell hosts.
    registerCell();
    UIMasterTableViewCell::registerRuntimeInterface();
    UIMasterCollectionViewCell::registerRuntimeInterface();
    return true;
  }();
  (void)done;
}
