/*
 * Serves a UICollectionView from the list that AutomatedArrayDatasource stores. setArray checks
 * the weakly held VXCollectionView, stores the list, sizes the flow layout from the template's
 * cached size and reloads the grid; UIKit then asks for the item count and for each cell. Template
 * sizes live in one process-wide cache that is keyed by template id, tied to the current
 * application and filled lazily by cellSize. Each cell is dequeued under one fixed reuse
 * identifier and handed to hostElement with the template id and item index, and failures are
 * gathered and rethrown after the cell is filled.
 */
#include "VXFCore/Models/AutomatedArrayDatasource/CollectionViewAutomatedArrayDatasource.h"

#include <unordered_map>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "logging/Log.h"

using Datasource = CollectionViewAutomatedArrayDatasource;

namespace {

/// What a template says of its items' size.
struct CellSize {
  // When true, setArray leaves the layout's item sizes untouched.
  bool hasDynamicSize = false;
  // The template's design size, or zero by zero when the template has no size.
  CGSize itemSize{};
};

/// The templates' sizes of one application: read once per template id, on
/// the main thread only.
struct CellSizesCache {
  // Weak, so the cache never keeps an application alive; once it expires, lock gives null, which
  // differs from any live current application and so clears the sizes.
  WeakRef<VXCurrentApplication> application;
  // Keyed by template id; only templates that were found are stored.
  std::unordered_map<std::string, CellSize> sizes;
};

// A function-local static, made on first call and shared by every collection data source in the
// process.
CellSizesCache& cellSizesCache() {
  static CellSizesCache cache;
  return cache;
}

/// The template's size, read from the current application's archive on the
/// first ask; none when there is no such template.
std::optional<CellSize> cellSize(const std::string& vxCellUniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  CellSizesCache& cache = cellSizesCache();
  // Example: on the first ask under application A, the empty weak ref locks to null, null differs
  // from A, so the map is cleared and A is recorded; later asks under A skip this step.
  if (cache.application.lock() != application) {
    // Another application's templates may share the ids.
    cache.sizes.clear();
    cache.application = application;
  }
  if (auto found = cache.sizes.find(vxCellUniqueId); found != cache.sizes.end()) return found->second;
  // A null application, or an id that is missing or not a VXCell, gives null here.
  auto cell = application ? cast<VXCell>(application->archivedMergedIndexer()->getVxModel(vxCellUniqueId)) : nullptr;
  // A missing template is not stored, so every later ask for it reads the archive again.
  if (!cell) return std::nullopt;
  Ref<VXSize> size = cell->size();
  CellSize entry{cell->dynamicSize(), size ? size->toCGSize() : CGSize{}};
  // The lookup above missed, so emplace inserts a new entry and its stored copy is returned.
  return cache.sizes.emplace(vxCellUniqueId, entry).first->second;
}

}  // namespace

Ref<Datasource> Datasource::initWithCollectionView(const Ref<VXCollectionView>& collectionView,
                                                   std::string vxCellUniqueId) {
  // Held weakly; setArray stops the process if the view has gone by then.
  collectionView_ = collectionView;
  vxCellUniqueId_ = std::move(vxCellUniqueId);
  return selfRef();
}

Ref<Datasource> Datasource::datasource(const Ref<VXCollectionView>& collectionView, std::string vxCellUniqueId) {
  return std::make_shared<Datasource>()->initWithCollectionView(collectionView, std::move(vxCellUniqueId));
}

Ref<Datasource> Datasource::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                   const Ref<VXCollectionView>& collectionView) {
  // The second argument labels the source with the view's unique id, or with "no collection" when
  // the view is null.
  const RequiredJSONValue required(*jsonDictionary,
                                   "The collection array data source of " +
                                       (collectionView ? collectionView->uniqueId() : std::string("no collection")));
  return initWithCollectionView(collectionView, required.text("vxCellUniqueId"));
}

Ref<NSMutableDictionary> Datasource::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  // Only the template id is archived; the view is passed again to initWithJSONDictionary.
  json->setObject(NSString::stringWithUTF8String(vxCellUniqueId_), "vxCellUniqueId");
  return json;
}

void Datasource::setArray(const Ref<NSArray>& array) {
  // Checked before the base stores the list, so a lost view stops the process while the old list
  // is still in place.
  Ref<VXCollectionView> owner = collectionView();
  if (!owner) fatalError("Should have collectionView");
  AutomatedArrayDatasource::setArray(array);
  const Ref<UICollectionView> grid = owner->collectionView();
  // Three cases: a fixed-size template sets both sizes, a self-sizing template changes nothing,
  // and a missing template is logged. Example: a fixed template of 100 by 44 sets itemSize and
  // estimatedItemSize to 100 by 44.
  if (std::optional<CellSize> size = cellSize(vxCellUniqueId_); size && !size->hasDynamicSize) {
    if (auto layout = cast<UICollectionViewFlowLayout>(grid->collectionViewLayout())) {
      layout->setItemSize(size->itemSize);
      layout->setEstimatedItemSize(size->itemSize);
    } else {
      VXFLog::log()->error("The collection view " + owner->uniqueId() + " has no flow layout to size its items");
    }
  } else if (!size) {
    VXFLog::log()->error("The collection array data source finds no cell template " + vxCellUniqueId_);
  }
  // Reloads in every case, even when sizing was skipped or logged, so the new count and cells
  // show.
  grid->reloadData();
}

NSInteger Datasource::collectionViewNumberOfItemsInSection(const Ref<UICollectionView>&, NSInteger) const {
  // The section is ignored; since no numberOfSectionsInCollectionView: is declared, UIKit asks for
  // one section.
  return static_cast<NSInteger>(array()->count());
}

Ref<UICollectionViewCell> Datasource::collectionViewCellForItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                                           const Ref<NSIndexPath>& indexPath) const {
  // A reused cell whose "prepareForReuse" fails still shows this item's
  // element; then the first failure goes on, and the grid keeps the cell.
  FirstFailure failure;
  // Every cell shares one reuse identifier, whatever template the grid shows.
  Ref<UICollectionViewCell> cell = collectionView->dequeueReusableCellWithReuseIdentifierForIndexPath(
      UIMasterCollectionViewCell::reuseIdentifier, indexPath, failure);
  // The explicit this-> picks the VXCollectionView accessor over the UICollectionView parameter of
  // the same name, and its raw pointer is null once the view has gone. A cell that is not a
  // UIMasterCollectionViewCell is returned as dequeued.
  if (auto host = cast<UIMasterCollectionViewCell>(cell))
    hostElement(*host, vxCellUniqueId_, this->collectionView().get(), "collection", indexPath->item(), failure);
  failure.rethrow();
  return cell;
}

void Datasource::declareRuntimeFace(objc::ClassDeclaration<Datasource>& d) {
  d.adopts("UICollectionViewDataSource");
  d.withholds("init");  // made only with its collection view
  d.method("initWithJSONDictionary:collectionView:", &Datasource::initWithJSONDictionary);
  d.method("JSONDictionary", &Datasource::jsonDictionary);
  d.method("collectionView:numberOfItemsInSection:", &Datasource::collectionViewNumberOfItemsInSection);
  d.method("collectionView:cellForItemAtIndexPath:", &Datasource::collectionViewCellForItemAtIndexPath);
}
