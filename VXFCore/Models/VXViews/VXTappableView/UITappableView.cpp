#include "VXFCore/Models/VXViews/VXTappableView/UITappableView.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

void UITappableView::didAddSubview(const Ref<UIView>& subview) {
  // Without a current application nothing runs, so the subview keeps its
  // touches.
  if (VXView::isCurrentApplicationRunning()) subview->setUserInteractionEnabled(false);
}

void UITappableView::declareRuntimeFace(objc::ClassDeclaration<UITappableView>& d) { d.readsNoArchives(); }
