#pragma once
// The description of a tab bar, archived inside a tab bar segue under
// "extraTabBarSegueInfo": its tabs, its translucency and its background
// colour. A plain object: no unique id, display name or "class" key.
//
// JSON form: "isTranslucent" (required), "tabBarItems" (one object per tab;
// anything but a list of objects reads as no tabs) and "backgroundColor"
// (the colour form; written when set).
//
// Runtime: "VXTabBarSegueInfo", adopting "JSONDictEncodable" and
// "JSONDictDecodable"; the properties tabBarItems, isTranslucent and
// backgroundColor with their setters, init, initWithJSONDictionary:,
// JSONDictionary.
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class UIColor;
class VXTabBarItem;

class VXTabBarSegueInfo : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXTabBarSegueInfo, NSObject)
 public:
  using TabBarItems = std::vector<Ref<VXTabBarItem>>;

  VXTabBarSegueInfo() = default;  // not initialised yet: use an initialiser or a factory

  /// No tabs, opaque, a white background. Answers the receiver.
  virtual Ref<VXTabBarSegueInfo> init();
  /// The defaults, then the keys above. A missing "isTranslucent" is a
  /// broken invariant; a "backgroundColor" object that is no colour gives
  /// none.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  static Ref<VXTabBarSegueInfo> info();
  static Ref<VXTabBarSegueInfo> infoWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  const TabBarItems& tabBarItems() const { return tabBarItems_; }
  void setTabBarItems(TabBarItems items) { tabBarItems_ = std::move(items); }
  bool isTranslucent() const { return isTranslucent_; }
  void setIsTranslucent(bool isTranslucent) { isTranslucent_ = isTranslucent; }
  /// None leaves the bar's own background.
  const Ref<UIColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Ref<UIColor> color) { backgroundColor_ = std::move(color); }

  static void declareRuntimeFace(objc::ClassDeclaration<VXTabBarSegueInfo>& d);

 private:
  TabBarItems tabBarItems_;
  bool isTranslucent_ = false;
  Ref<UIColor> backgroundColor_;
};
