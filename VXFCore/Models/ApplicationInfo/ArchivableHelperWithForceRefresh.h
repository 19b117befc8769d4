#pragma once
// An archivable helper that can reload its state from its source (runtime
// protocol "ArchivableHelperWithForceRefresh", refining "ArchivableHelper").
#include "VXFCore/Models/ApplicationInfo/ArchivableHelper.h"

class ArchivableHelperWithForceRefresh : public ArchivableHelper {
 public:
  /// Reloads the helper's state, dropping what it holds.
  virtual void forceRefresh() = 0;
};
