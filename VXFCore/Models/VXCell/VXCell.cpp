#include "Models/VXCell/VXCell.h"

#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNumber.h"
#include "Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Runtime/ClassDeclaration.h"
#include "Runtime/Errors.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

id VXCell::initWithContentView(const Ref<VXView>& contentView, const Ref<VXSize>& size) {
  VXModel::init();
  setContentView(contentView);
  size_ = size;
  dynamicSize_ = false;
  setDataBinderHelper(VXModelDataBinderHelper::binderWithJSONDictionary(nullptr));
  return self();
}

Ref<VXCell> VXCell::cellWithContentView(const Ref<VXView>& contentView, const Ref<VXSize>& size) {
  auto cell = std::make_shared<VXCell>();
  cell->initWithContentView(contentView, size);
  return cell;
}

Ref<VXCell> VXCell::copy() const { return cellWithJSONDictionary(jsonDictionary()); }

void VXCell::setContentView(const Ref<VXView>& contentView) {
  contentView_ = contentView;
  if (!contentView) return;
  Ref<ObjectUniqueIdIndexer> indexer = ownObjectUniqueIdIndexer();
  contentView->setObjectUniqueIdIndexer(indexer);
  indexer->reIndexVXView(contentView);
}

Ref<VXSize> VXCell::size() const {
  if (!size_) fatalError("The cell " + uniqueId() + " has no size");
  return size_;
}

Ref<VXView> VXCell::rootVXView() const {
  if (!contentView_) fatalError("The cell " + uniqueId() + " has no content view");
  return contentView_;
}

Ref<VXModelDataBinderHelper> VXCell::dataBinderHelper() const {
  if (!dataBinderHelper_) fatalError("The cell " + uniqueId() + " has no data binder");
  return dataBinderHelper_;
}

void VXCell::setDataBinderHelper(const Ref<VXModelDataBinderHelper>& binder) {
  dataBinderHelper_ = binder;
  if (binder) binder->setModel(selfRef());
}

void VXCell::updateRootVXViewFromUndo(const Ref<VXView>& newRootVXView) {
  HasRootVXViewProtocol::updateRootVXViewFromUndo(*this, newRootVXView, "contentView");
}

void VXCell::save() {
  if (Ref<VXApplication> application = VXApplication::current()) application->archivedCellsIndexer()->setCell(selfRef());
}

// Hosting ----------------------------------------------------------------------

Ref<UIView> VXCell::placeContentViewIn(const Ref<UIView>& hostContentView) const {
  if (!hostContentView->subviews().empty()) hostContentView->subviews().front()->removeFromSuperview();
  Ref<UIView> hosted = rootVXView()->view();
  hosted->setTranslatesAutoresizingMaskIntoConstraints(false);
  hostContentView->addSubview(hosted);
  std::vector<Ref<NSLayoutConstraint>> edges;
  for (NSLayoutAttribute edge : {NSLayoutAttributeTop, NSLayoutAttributeLeft, NSLayoutAttributeBottom, NSLayoutAttributeRight}) {
    auto constraint = NSLayoutConstraint::constraintWithItem(hostContentView, edge, NSLayoutRelationEqual, hosted, edge, 1, 0);
    constraint->setPriority(UILayoutPriorityRequired - 1);
    edges.push_back(std::move(constraint));
  }
  hostContentView->addConstraints(edges);
  return hosted;
}

// Cell functions ---------------------------------------------------------------

void VXCell::invokeCellFunction(const Ref<VXFunctionInterface>& functionInterface, VXInvocation::Arguments arguments) {
  auto function = cast<VXFunction>(functionWithFunctionInterface(functionInterface));
  if (!function) return;
  VXFunctionInvocation::functionInvocationWithObject(selfRef(), function, std::move(arguments))->invoke();
}

void VXCell::invokeAwakeFromNibFunction() {
  invokeCellFunction(VXFunctionInterface::interfaceWithClass(staticClass(), "awakeFromNib"), {});
}

void VXCell::invokeSetSelectedFunction(bool selected, bool animated) {
  auto interface = VXFunctionInterface::interfaceWithClass(
      staticClass(), "setSelected",
      VXFunctionInterface::Arguments{VXMethodArgument::notNullBool(std::string("selected")),
                                     VXMethodArgument::notNullBool(std::string("animated"))});
  invokeCellFunction(interface, {NSNumber::numberWithBool(selected), NSNumber::numberWithBool(animated)});
}

void VXCell::invokePrepareForReuseFunction() {
  invokeCellFunction(VXFunctionInterface::interfaceWithClass(staticClass(), "prepareForReuse"), {});
}

void VXCell::declareRuntimeFace(objc::ClassDeclaration<VXCell>& d) {
  using C = VXCell;
  d.adopts(HasRootVXViewProtocol::protocolName);
  d.method("initWithJSONDictionary:", &C::initWithJSONDictionary);
  d.method("JSONDictionary", &C::jsonDictionary);
  d.property("contentView", &C::contentView, &C::setContentView);
  d.property("size", &C::size, &C::setSize);
  d.property("dynamicSize", &C::dynamicSize, &C::setDynamicSize);
  d.method("rootVXView", &C::rootVXView);
  d.property("dataBinderHelper", &C::dataBinderHelper, &C::setDataBinderHelper);
  d.method("updateRootVXViewFromUndoWithNewRootVXView:", &C::updateRootVXViewFromUndo);
  d.method("copyWithZone:", +[](C* self, id) { return self->copy(); });
  d.method("save", &C::save);
}
