#pragma once
// The array data source of a table view: one section with one row per
// element of its list, each row showing a copy of one cell template whose
// first variable (in text order of the names) holds the row's element.
// A table cell gets its cell model once, when UIKit makes it; a reused
// cell keeps its model and only the first variable changes, so scrolling
// costs one variable update per row shown.
//
// It holds its table view weakly. Archive: {"vxCellUniqueId": text}. Runtime:
// "VXFCore.TableViewAutomatedArrayDatasource", adopting UITableViewDataSource;
// its face is listed in docs/runtime-faces.md. The plain init stops the
// process.
#include <string>

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

class NSDictionary;
class NSIndexPath;
class NSMutableDictionary;
class UITableView;
class UITableViewCell;
class VXTableView;

class TableViewAutomatedArrayDatasource : public AutomatedArrayDatasource {
  VX_OBJECT_NAMED(TableViewAutomatedArrayDatasource, AutomatedArrayDatasource,
                  "VXFCore.TableViewAutomatedArrayDatasource")
 public:
  Ref<TableViewAutomatedArrayDatasource> initWithTableView(const Ref<VXTableView>& tableView,
                                                           std::string vxCellUniqueId);
  static Ref<TableViewAutomatedArrayDatasource> datasource(const Ref<VXTableView>& tableView,
                                                           std::string vxCellUniqueId);
  /// Reads the required text "vxCellUniqueId" (a broken invariant without it).
  Ref<TableViewAutomatedArrayDatasource> initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                                const Ref<VXTableView>& tableView);
  Ref<NSMutableDictionary> jsonDictionary() const;

  Ref<VXTableView> tableView() const { return tableView_.lock(); }
  const std::string& vxCellUniqueId() const { return vxCellUniqueId_; }

  /// Stores the list and reloads the table through its described reload
  /// method. Without its table it stops ("Should have tableView").
  void setArray(const Ref<NSArray>& array) override;

  NSInteger tableViewNumberOfRowsInSection(const Ref<UITableView>& tableView, NSInteger section) const;
  /// A hosting cell of the template, made once per UIKit cell, whose first
  /// variable takes the row's element. A template that the application
  /// lacks, a table without a screen or a template without variables is
  /// logged and the row shows what the cell has.
  Ref<UITableViewCell> tableViewCellForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                      const Ref<NSIndexPath>& indexPath) const;

  static void declareRuntimeFace(objc::ClassDeclaration<TableViewAutomatedArrayDatasource>& d);

 private:
  WeakRef<VXTableView> tableView_;
  std::string vxCellUniqueId_;
};
