#pragma once
// An archivable helper that can also store itself (runtime protocol
// "ArchivableHelperWithSave", refining "ArchivableHelper").
#include "VXFCore/Models/ApplicationInfo/ArchivableHelper.h"

class ArchivableHelperWithSave : public ArchivableHelper {
 public:
  /// Stores the helper's current state where its owner keeps it.
  virtual void save() = 0;
};
