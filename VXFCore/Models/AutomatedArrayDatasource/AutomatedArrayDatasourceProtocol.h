#pragma once
// A list view that can show a list through an array data source it owns
// (runtime protocol "AutomatedArrayDatasourceProtocol"), and its two
// refinements: views whose rows are copies of a cell template
// ("AutomatedArrayDatasourceWithCellProtocol": table, collection) and views
// without cells ("AutomatedArrayDatasourceWithoutCellProtocol": picker).
// The operations after the accessors have defaults here.
#include <optional>
#include <string>

#include "Platform/Runtime/Ref.h"

class AutomatedArrayDatasource;
class ObjCClass;

class AutomatedArrayDatasourceProtocol {
 public:
  virtual ~AutomatedArrayDatasourceProtocol() = default;

  virtual Ref<AutomatedArrayDatasource> automatedArrayDatasource() const = 0;
  virtual void setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) = 0;

  /// Whether a data source is installed.
  virtual bool hasEnabledAutomatedArrayDatasource() const;
  /// Installs none.
  virtual void disableAutomatedArrayDatasource();
  /// The installed data source's answer; true without one.
  virtual bool canSupportArrayClass(ObjCClass* arrayClass) const;
};

class AutomatedArrayDatasourceWithCellProtocol : public AutomatedArrayDatasourceProtocol {
 public:
  /// Installs a new, empty data source of the view's kind for the
  /// template, replacing any other.
  virtual void enableAutomatedArrayDatasource(const std::string& vxCellUniqueId) = 0;
  /// The installed data source's template, or none.
  virtual std::optional<std::string> currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource() const = 0;
};

class AutomatedArrayDatasourceWithoutCellProtocol : public AutomatedArrayDatasourceProtocol {
 public:
  /// Installs a new, empty data source of the view's kind, replacing any other.
  virtual void enableAutomatedArrayDatasource() = 0;
};
