#pragma once
// The data binder of one screen or cell template: which of its views show
// which variable, by variable path relative to the screen or cell. When a
// variable's value is set, the binder refreshes every view bound to that
// variable or to a variable nested inside the model it holds.
//
// Bindings arrive through the archive ("dataBinderHelper" of a screen or
// cell): a dictionary from variable path to the unique ids of the views
// bound to it, in binding order (an id may appear more than once). Views are
// found again by unique id among the live objects of the owning model, and
// are refreshed only when they conform to VXViewUpdateFromVXVariableProtocol.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"
#include "VXFCore/Models/VXVariable/VXDataBindingHelperProtocol.h"

class VXModel;
class VXObject;

class VXModelDataBinderHelper : public NSObject, public VXDataBindingHelperProtocol, public JSONDictEncodable {
  VX_OBJECT(VXModelDataBinderHelper, NSObject)
 public:
  /// Variable path → unique ids of the views bound to it. Keys in text order.
  using PathsDict = std::map<std::string, std::vector<std::string>, std::less<>>;

  VXModelDataBinderHelper() = default;  // no model, no bindings
  /// The bindings of the archive form when every key is a text and every
  /// value a list of texts; otherwise (or with none) an empty binder.
  static Ref<VXModelDataBinderHelper> binderWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<VXModelDataBinderHelper> initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// The bindings, each path with its list of view ids.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The screen or cell that owns the binder, held weakly.
  Ref<VXModel> model() const { return model_.lock(); }
  /// Set once by the owner. Setting a model while another is still alive is
  /// a broken invariant ("Cannot set model again"); none is always accepted.
  void setModel(const Ref<VXModel>& model);

  const PathsDict& dataBindingPathsDict() const { return dataBindingPathsDict_; }
  void setDataBindingPathsDict(PathsDict paths) { dataBindingPathsDict_ = std::move(paths); }

  /// Appends the view's unique id under the path.
  void bind(const VXObject& vxView, const std::string& path);
  /// Removes every occurrence of the view's id under the path, and the path
  /// when its list becomes empty. A view that feeds itself from an array
  /// (AutomatedArrayDatasourceProtocol) has that feed switched off, whether
  /// or not it was bound there.
  void unbind(const Ref<VXObject>& vxView, std::string_view path);
  /// The live views bound to the path that can take updates, in binding
  /// order; none while the model is gone.
  std::vector<Ref<VXObject>> getVXViewsBinded(std::string_view path) const;
  /// The first path (in key order) under which the view is bound, or none.
  const std::string* getPathBindedToVXView(const VXObject* vxView) const;
  bool isVxViewBinded(const VXObject* vxView) const { return getPathBindedToVXView(vxView) != nullptr; }

  /// The refresh after the variable's value was set: every path that is the
  /// variable's own path from the model, or continues it past a "|", is
  /// resolved afresh, and each view bound to it is updated from the
  /// variable found there (or from none when the path no longer resolves).
  /// With the model gone it only logs; a variable the model cannot reach
  /// refreshes nothing.
  void updateBindedVxViews(const Ref<VXVariable>& variable) override;

  /// Its model, bindings and lookups; makes the protocols it tests views for.
  static void declareRuntimeFace(objc::ClassDeclaration<VXModelDataBinderHelper>& d);

 private:
  // Defined with the views (Models/VXViews/VXModelDataBinderHelper+Views.cpp),
  // whose protocols they reach in C++.
  /// The view's update from the variable (or from none), through its
  /// VXViewUpdateFromVXVariableProtocol conformance.
  static void updateView(const Ref<VXObject>& view, const Ref<VXVariable>& variable);
  /// Switches off the array feed of a view that has one.
  static void disableArrayFeed(VXObject& view);

  WeakRef<VXModel> model_;
  PathsDict dataBindingPathsDict_;
};
