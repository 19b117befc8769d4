/*
 * Reads and writes the spinner's archive. Reading lets VXView apply the view keys first, then sets
 * each spinner key that is present in the right form on the UIKit view. Writing starts from
 * VXView's dictionary and adds what the class's described getters return, in the table's order.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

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
  // Style numbers from the archive pass through styleFromArchive before they reach UIKit.
  if (auto style = JSONRead::integer(json, "activityIndicatorViewStyle"))
    spinner->setActivityIndicatorViewStyle(styleFromArchive(*style));
  if (auto hides = JSONRead::boolean(json, "hidesWhenStopped")) spinner->setHidesWhenStopped(*hides);
  // A colour dictionary from which no colour can be read leaves the spinner's colour as it is.
  if (Ref<NSDictionary> color = JSONRead::dictionary(json, "color"))
    if (Ref<UIColor> read = UIColorVXFCore::colorWithJSONDictionary(color)) spinner->setColor(std::move(read));
  return self();
}

Ref<NSMutableDictionary> VXActivityIndicatorView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  setDescribedGetterValues(*json, VXActivityIndicatorView::staticClass(), kActivityIndicatorViewGetterKeys);
  return json;
}
