#pragma once
// Models that recommend user functions to their authors (screens, cell
// templates) answer a protocol naming them: the lifecycle calls whose
// same-named functions the model's host runs. Nothing in the running app
// asks for it; it serves whoever writes the app description.
#include "Platform/Runtime/Ref.h"

class VXProtocol;

class RecommendedVXModelFunctionsProtocol {
 public:
  virtual ~RecommendedVXModelFunctionsProtocol() = default;
  /// A new protocol "Recommended functions" of optional function interfaces.
  virtual Ref<VXProtocol> recommendedVXModelFunctionsProtocol() const = 0;

  /// The screens' answer (VXViewController+Methods.cpp): "viewDidLoad",
  /// "viewWillAppear", "viewDidAppear", "viewWillDisappear",
  /// "viewDidDisappear" (each with one boolean "animated"),
  /// "viewWillLayoutSubviews" and "viewDidLayoutSubviews".
  static Ref<VXProtocol> viewControllerRecommendedFunctionsProtocol();
};
