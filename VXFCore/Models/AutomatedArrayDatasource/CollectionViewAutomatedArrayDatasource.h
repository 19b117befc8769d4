#pragma once
// The array data source of a collection view: one section with one item
// per element of its list, each item showing a copy of one cell template
// whose first variable (in text order of the names) holds the item's
// element. Every cell is reused under "MasterCollectionViewCell"; a cell
// gets its cell model once, when UIKit makes it, and a reused cell keeps
// its model so that only the first variable changes.
//
// Setting a list sizes the grid's items from the template: a template of
// fixed size sets the flow layout's item size and estimated item size to
// its design size; a self-sizing template leaves the layout automatic.
// Templates' sizes are kept in one cache for the process, read from the
// archive once per template id, and dropped when another application
// becomes current.
//
// It holds its collection view weakly. Archive: {"vxCellUniqueId": text}.
// Runtime: "VXFCore.CollectionViewAutomatedArrayDatasource", adopting
// UICollectionViewDataSource; selectors
// initWithJSONDictionary:collectionView:, JSONDictionary,
// collectionView:numberOfItemsInSection:,
// collectionView:cellForItemAtIndexPath:. The plain init stops the process.
#include <string>

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

class NSDictionary;
class NSIndexPath;
class NSMutableDictionary;
class UICollectionView;
class UICollectionViewCell;
class VXCollectionView;

class CollectionViewAutomatedArrayDatasource : public AutomatedArrayDatasource {
  VX_OBJECT_NAMED(CollectionViewAutomatedArrayDatasource, AutomatedArrayDatasource,
                  "VXFCore.CollectionViewAutomatedArrayDatasource")
 public:
  Ref<CollectionViewAutomatedArrayDatasource> initWithCollectionView(const Ref<VXCollectionView>& collectionView,
                                                                     std::string vxCellUniqueId);
  static Ref<CollectionViewAutomatedArrayDatasource> datasource(const Ref<VXCollectionView>& collectionView,
                                                                std::string vxCellUniqueId);
  /// Reads the required text "vxCellUniqueId" (a broken invariant without it).
  Ref<CollectionViewAutomatedArrayDatasource> initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                                     const Ref<VXCollectionView>& collectionView);
  Ref<NSMutableDictionary> jsonDictionary() const;

  Ref<VXCollectionView> collectionView() const { return collectionView_.lock(); }
  const std::string& vxCellUniqueId() const { return vxCellUniqueId_; }

  /// Stores the list, sizes the items from the template and reloads the
  /// grid. Without its collection view it stops ("Should have collectionView").
  void setArray(const Ref<NSArray>& array) override;

  NSInteger collectionViewNumberOfItemsInSection(const Ref<UICollectionView>& collectionView, NSInteger section) const;
  /// A hosting cell of the template, made once per UIKit cell, whose first
  /// variable takes the item's element. A template that the application
  /// lacks, a grid without a screen or a template without variables is
  /// logged and the item shows what the cell has.
  Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                                 const Ref<NSIndexPath>& indexPath) const;

  static void declareRuntimeFace(objc::ClassDeclaration<CollectionViewAutomatedArrayDatasource>& d);

 private:
  WeakRef<VXCollectionView> collectionView_;
  std::string vxCellUniqueId_;
};
