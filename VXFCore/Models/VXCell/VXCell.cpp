/*
 * Builds cell templates, hosts them and runs their cell functions. An initialiser sets the type,
 * design size and binder; setContentView then puts the root view and its subtree in the cell's
 * registry, which wiring while running and the archive read rely on. The accessors for size, root
 * view and binder end in a broken invariant when unset. The hosting and cell-function methods are
 * what the UIKit cell hosts call, and each cell function is looked up by its full signature on
 * every call. declareRuntimeFace lists what the runtime sees.
 */
#include "VXFCore/Models/VXCell/VXCell.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

// Always a broken invariant: a cell is made only through its initialisers or factories.
id VXCell::init() { fatalError("Use of unimplemented initializer 'init()' for class 'VXFCore.VXCell'"); }

id VXCell::initWithTypeContentView(CellType type, const Ref<VXView>& contentView) {
  type_ = type;
  dynamicSize_ = false;
  contentView->view()->setUserInteractionEnabled(true);
  // A table row's width is 0 because it follows its table; only the height of 150 counts.
  size_ = type == CellType::tableView ? std::make_shared<VXSize>(0, 150) : std::make_shared<VXSize>(168, 300);
  // The content view is set after VXModel::init, so it joins the registry of the initialised
  // model.
  VXModel::init();
  contentView->view()->setBackgroundColor(UIColor::whiteColor());
  setContentView(contentView);
  // A binder made from no dictionary is a fresh one; setDataBinderHelper makes this cell its
  // model.
  setDataBinderHelper(VXModelDataBinderHelper::binderWithJSONDictionary(nullptr));
  return self();
}

Ref<VXCell> VXCell::tableViewCell() {
  auto cell = std::make_shared<VXCell>();
  cell->initWithTypeContentView(CellType::tableView, VXView::viewWithFrame(CGRectMake(0, 0, 0, 0)));
  return cell;
}

Ref<VXCell> VXCell::collectionViewCell() {
  auto cell = std::make_shared<VXCell>();
  cell->initWithTypeContentView(CellType::collectionView, VXView::viewWithFrame(CGRectMake(0, 0, 0, 0)));
  return cell;
}

Ref<VXCell> VXCell::cellWithContentView(const Ref<VXView>& contentView, const Ref<VXSize>& size, CellType type) {
  auto cell = std::make_shared<VXCell>();
  cell->initWithTypeContentView(type, contentView);
  // The size is stored directly, skipping setSize, so a table cell given a width of 320 keeps it
  // with nothing logged.
  cell->size_ = size;
  return cell;
}

// A round trip through the archive form: the copy keeps the unique id, functions and variables but
// gets its own view tree and registry.
Ref<VXCell> VXCell::copy() const { return cellWithJSONDictionary(jsonDictionary()); }

void VXCell::setContentView(const Ref<VXView>& contentView) {
  contentView_ = contentView;
  // A null view just clears the stored root; there is nothing to index.
  if (!contentView) return;
  Ref<ObjectUniqueIdIndexer> indexer = ownObjectUniqueIdIndexer();
  // The root takes the cell's registry before reindexing, so every view of the subtree answers the
  // same registry.
  contentView->setObjectUniqueIdIndexer(indexer);
  indexer->reIndexVXView(contentView);
}

Ref<VXSize> VXCell::size() const {
  if (!size_) fatalError("The cell " + uniqueId() + " has no size");
  return size_;
}

void VXCell::setSize(Ref<VXSize> size) {
  size_ = std::move(size);
  // The width is only logged, never cleared: a table cell given 320 × 44 logs "Cannot set
  // tableView width" and stores 320 × 44; a null size is stored without a log.
  if (type_ == CellType::tableView && size_ && size_->width() != 0) VXFLog::log()->error("Cannot set tableView width");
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
  // With no current application the cell is not stored anywhere.
  if (Ref<VXCurrentApplication> application = VXCurrentApplication::current())
    application->archivedCellsIndexer()->setCell(selfRef());
}

void VXCell::setVariable(const Ref<VXVariable>& variable) {
  VXModel::setVariable(variable);
  // During an archive read the binder is cleared, so variables set then get none here and are
  // given it after the read.
  if (dataBinderHelper_) variable->setDataBindingHelper(dataBinderHelper_);
}

Ref<VXProtocol> VXCell::recommendedVXModelFunctionsProtocol() const {
  auto recommended = VXProtocol::emptyProtocol();
  recommended->setDisplayName("Recommended functions");
  const auto add = [&](const Ref<VXFunctionInterface>& interface) {
    // Each interface is added with the flag false; these are the same three signatures the invoke
    // methods below look up.
    recommended->setFunctionInterface(interface, false);
  };
  add(VXFunctionInterface::interfaceWithClass(staticClass(), "awakeFromNib"));
  add(VXFunctionInterface::interfaceWithClass(staticClass(), "prepareForReuse"));
  // This argument list must match invokeSetSelectedFunction's exactly, since a function is found
  // by its full signature.
  add(VXFunctionInterface::interfaceWithClass(
      staticClass(), "setSelected",
      VXFunctionInterface::Arguments{VXMethodArgument::notNullBool(std::string("selected")),
                                     VXMethodArgument::notNullBool(std::string("animated"))}));
  return recommended;
}

void VXCell::wireContentWhileRunning() {
  // In the editor nothing is wired; only a running application connects the views to the cell.
  if (!VXView::isCurrentApplicationRunning()) return;
  // Both protocols are looked up once and kept for later calls.
  static ObjCProtocol* const foundationProtocols = objc::protocol("HasExpectedVXFoundationProtocolsProtocol");
  static ObjCProtocol* const firesEventActions = objc::protocol("VXViewThatCanFireEventActions");
  const id cell = self();
  for (const Ref<VXObject>& object : objectUniqueIdIndexer()->allAvailableIndexedObjects()) {
    // The cell itself is in its own index and must not be wired to itself.
    if (object.get() == this) continue;
    if (object->conformsToProtocol(foundationProtocols)) objc::send<void>(object, "setAllFoundationProtocolsTo:", cell);
    if (object->conformsToProtocol(firesEventActions))
      objc::send<void>(object, "addHandlersToFireEventActionsWithParentModel:", cell);
  }
  // Constraints are applied once every view has been wired.
  contentView_->applyAllConstraints();
}

// Hosting ----------------------------------------------------------------------

Ref<UIView> VXCell::placeContentViewIn(const Ref<UIView>& hostContentView) const {
  // Only the first subview is removed, which is the view an earlier call hosted when the host
  // holds nothing else.
  if (!hostContentView->subviews().empty()) hostContentView->subviews().front()->removeFromSuperview();
  Ref<UIView> hosted = rootVXView()->view();
  hosted->setTranslatesAutoresizingMaskIntoConstraints(false);
  hostContentView->addSubview(hosted);
  std::vector<Ref<NSLayoutConstraint>> edges;
  for (NSLayoutAttribute edge :
       {NSLayoutAttributeTop, NSLayoutAttributeLeft, NSLayoutAttributeBottom, NSLayoutAttributeRight}) {
    // Each constraint states host.edge = 1 × hosted.edge + 0 for top, left, bottom and right.
    auto constraint =
        NSLayoutConstraint::constraintWithItem(hostContentView, edge, NSLayoutRelationEqual, hosted, edge, 1, 0);
    // UILayoutPriorityRequired is 1000, so these constraints run at 999 and give way to the hosted
    // view's own required height.
    constraint->setPriority(UILayoutPriorityRequired - 1);
    edges.push_back(std::move(constraint));
  }
  hostContentView->addConstraints(edges);
  return hosted;
}

// Cell functions ---------------------------------------------------------------

void VXCell::invokeCellFunction(const Ref<VXFunctionInterface>& functionInterface, VXInvocation::Arguments arguments) {
  auto function = cast<VXFunction>(functionWithFunctionInterface(functionInterface));
  // A cell without a function of that signature does nothing.
  if (!function) return;
  // The function runs with the cell as its object and the given arguments.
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
  // The two booleans are passed as number objects, in the order "selected", "animated".
  invokeCellFunction(interface, {NSNumber::numberWithBool(selected), NSNumber::numberWithBool(animated)});
}

void VXCell::invokePrepareForReuseFunction() {
  invokeCellFunction(VXFunctionInterface::interfaceWithClass(staticClass(), "prepareForReuse"), {});
}

void VXCell::declareRuntimeFace(objc::ClassDeclaration<VXCell>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using C = VXCell;
  d.adopts(HasRootVXViewProtocol::protocolName);
  d.adopts("RecommendedVXModelFunctionsProtocol");
  d.classMethod("tableViewCell", &C::tableViewCell);
  d.classMethod("collectionViewCell", &C::collectionViewCell);
  d.method("recommendedVXModelFunctionsProtocol", &C::recommendedVXModelFunctionsProtocol);
  d.method("setVariable:", &C::setVariable);
  d.method("initWithJSONDictionary:", &C::initWithJSONDictionary);
  d.method("JSONDictionary", &C::jsonDictionary);
  d.property("contentView", &C::contentView, &C::setContentView);
  d.property("size", &C::size, &C::setSize);
  d.property("dynamicSize", &C::dynamicSize, &C::setDynamicSize);
  d.method("rootVXView", &C::rootVXView);
  d.property("dataBinderHelper", &C::dataBinderHelper, &C::setDataBinderHelper);
  d.method("updateRootVXViewFromUndoWithNewRootVXView:", &C::updateRootVXViewFromUndo);
  d.method(
      "copyWithZone:", +[](C* self, id) { return self->copy(); });
  d.method("save", &C::save);
}
