#include "Foundation/NSMutableDictionary.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/Values/UIColor+VXFCore.h"
#include "Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIColor.h"

namespace {

/// The keys written back and their getters, in archive order.
constexpr std::pair<const char*, const char*> kActivityIndicatorViewGetterKeys[] = {
    {"activityIndicatorViewStyle", "method_getActivityIndicatorViewStyle"},
    {"color", "method_getColor"},
    {"hidesWhenStopped", "method_getHidesWhenStopped"},
};

}  // namespace

id VXActivityIndicatorView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  const Ref<UIActivityIndicatorView> spinner = activityIndicatorView();
  if (auto style = JSONRead::integer(json, "activityIndicatorViewStyle"))
    spinner->setActivityIndicatorViewStyle(styleFromArchive(*style));
  if (auto hides = JSONRead::boolean(json, "hidesWhenStopped")) spinner->setHidesWhenStopped(*hides);
  if (Ref<NSDictionary> color = JSONRead::dictionary(json, "color"))
    if (Ref<UIColor> read = UIColorVXFCore::colorWithJSONDictionary(color)) spinner->setColor(std::move(read));
  return self();
}

Ref<NSMutableDictionary> VXActivityIndicatorView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  setDescribedGetterValues(*json, VXActivityIndicatorView::staticClass(), kActivityIndicatorViewGetterKeys);
  return json;
}
