#pragma once
// The search of backend data requests, gathered under one name: the
// compare modes, the conditions (editable, and resolved for a run) and the
// condition groups.
#include "VXFBackend/Search/BackendSearchCompareMode.h"
#include "VXFBackend/Search/BackendSearchEditableFullSearchInfo.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"
#include "VXFBackend/Search/BackendSearchGroup.h"

struct BackendSearch {
  using CompareMode = BackendSearchCompareMode;
  using EditableFullSearchInfo = BackendSearchEditableFullSearchInfo;
  using FullSearchInfo = BackendSearchFullSearchInfo;
  using EditableGroup = BackendSearchEditableGroup;
  using Group = BackendSearchGroup;
};
