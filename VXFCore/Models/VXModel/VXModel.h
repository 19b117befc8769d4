#pragma once
// The archived object that owns variables, user functions and declared user
// protocols: the base of screens, views, cell templates and backend data
// types, and, as a plain VXModel, a user model of the app description.
//
// A model is the context its user functions run in, the did-set delegate of
// its variables (after a change it runs its user function "didSet " plus
// the variable's display name), the owner of a registry of live objects
// (ObjectUniqueIdIndexer) and the UIKit delegate of the views it hosts: it
// answers respondsToSelector: for delegate callbacks from the functions the
// app description gives it. The callbacks themselves are categories of
// this class (Callbacks/), above the views they are called by.
//
// Functions and protocols are not held: the model keeps their unique ids and
// every lookup goes to the current application's archives. Variables are
// held strongly; each holds the model weakly. The registry holds the model
// and its variables weakly.
//
// Made in two phases: std::make_shared, then init() or
// initWithJSONDictionary() (or the factories).
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/MapKit/MKMapView.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXVariable/VXVariableDidSetDelegate.h"

class NSString;
class ObjectUniqueIdIndexer;
class VXMethod;
class VXMethodInvocation;
class VXProtocol;
class VXVariable;
template <class T> class VXClassDeclaration;

class VXModel : public VXObject, public VXVariableDidSetDelegate, public MKAnnotation {
  VX_OBJECT(VXModel, VXObject)
 public:
  /// Sets of unique ids (iterated in text order).
  using UniqueIds = std::set<std::string, std::less<>>;
  /// The variables; no two share a unique id.
  using Variables = std::vector<Ref<VXVariable>>;

  VXModel() = default;  // not initialised yet: use an initialiser or a factory

  /// A new model: a new registry, no functions, protocols or variables, a
  /// fresh unique id; the model is indexed in its registry.
  id init() override;
  /// Reads "functionUniqueIds", "protocolUniqueIds" (lists of text), the
  /// envelope, indexes the model, then adds each variable of "variablesSet"
  /// in order through setVariable (of two with one display name, the later
  /// stays). Malformed values read as empty.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope, "functionUniqueIds", "protocolUniqueIds" and
  /// "variablesSet" (each variable's archive form).
  Ref<NSMutableDictionary> jsonDictionary() const override;

  static Ref<VXModel> model();
  static Ref<VXModel> modelWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  // Stored fields ("_functionUniqueIdsSet", "_variablesSet",
  // "_protocolUniqueIdsSet"), plain storage.
  const UniqueIds& functionUniqueIdsSet() const { return functionUniqueIds_; }
  void setFunctionUniqueIdsSet(UniqueIds uniqueIds) { functionUniqueIds_ = std::move(uniqueIds); }
  const Variables& variablesSet() const { return variables_; }
  /// Replaces the variables as they are (a later one with the unique id of
  /// an earlier one is dropped); no delegate or registry is touched.
  void setVariablesSet(Variables variables);
  const UniqueIds& protocolUniqueIdsSet() const { return protocolUniqueIds_; }
  void setProtocolUniqueIdsSet(UniqueIds uniqueIds) { protocolUniqueIds_ = std::move(uniqueIds); }

  /// The registry of live objects that the model uses; views answer the
  /// registry of their root. Every use in this class goes through it.
  virtual Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexer() const { return objectUniqueIdIndexer_; }
  virtual void setObjectUniqueIdIndexer(Ref<ObjectUniqueIdIndexer> indexer) {
    objectUniqueIdIndexer_ = std::move(indexer);
  }
  /// The model's own registry ("_objectUniqueIdIndexer").
  const Ref<ObjectUniqueIdIndexer>& ownObjectUniqueIdIndexer() const { return objectUniqueIdIndexer_; }

  /// Stores a plain VXModel in the current application's models archive
  /// (nothing without a current application). Subclasses override it; the
  /// base version reached from a subclass is a broken invariant.
  virtual void save();

  // User functions. Functions (VXFunction) and signatures
  // (VXFunctionInterface) are objects of the interpreter; a function is a
  // signature and signatures compare with isEqual.
  /// The model's functions from the current application's functions
  /// archive, functions with equal signatures once. An id the archive does
  /// not hold, or ids without a current application, are broken invariants.
  virtual std::vector<Ref<VXObject>> functionsSet() const;
  /// Stores the function in the current application's functions archive,
  /// adds its id and saves the model.
  virtual void addFunction(const Ref<VXObject>& function);
  /// The first function whose signature equals `functionInterface`, or none.
  virtual Ref<VXObject> functionWithFunctionInterface(const id& functionInterface) const;
  virtual bool isFunctionImplemented(const id& functionInterface) const;

  // User protocols.
  /// The declared protocols from the current application's protocols
  /// archive, protocols with equal display names once. An id the archive
  /// does not hold, or ids without a current application, are broken invariants.
  virtual std::vector<Ref<VXProtocol>> protocolsSet() const;
  /// Declares the protocol's id; false when it was declared already.
  virtual bool addProtocol(const VXProtocol& vxProtocol);
  /// Removes the protocol's id; false when it was not declared.
  virtual bool removeProtocol(const VXProtocol& vxProtocol);
  /// Whether the model implements every required signature of the protocol,
  /// declared or not.
  virtual bool conformsToVXProtocol(const VXProtocol& vxProtocol) const;

  // Variables.
  /// The display names, ascending by character code.
  virtual std::vector<std::string> allVariableNames() const;
  virtual Ref<VXVariable> getVariableWithName(std::string_view name) const;
  /// A statement that answers this model's variable named `name` when
  /// invoked: the described method "getVariableWithName:" on the model.
  Ref<VXMethodInvocation> getVariableWithNameInvocation(const std::string& name);
  virtual Ref<VXVariable> getVariableWithUniqueId(std::string_view uniqueId) const;
  /// Removes the variable of the same display name, adds the variable (a
  /// variable with the unique id of one already held leaves the held one in
  /// place), makes the model its did-set delegate and indexes it.
  virtual void setVariable(const Ref<VXVariable>& variable);
  /// Removes the variable of that display name, clears its delegate and
  /// drops its registry entry. An unknown name changes nothing.
  virtual void removeVariableWithName(std::string_view name);
  /// Runs the model's "didSet " function of the variable, when there is
  /// one, with the variable as its argument.
  void variableValueDidSet(const Ref<VXVariable>& variable) override;

  /// For a UIKit delegate or data-source selector that a foundation protocol
  /// class maps to a signature: whether the model implements that signature
  /// (or must always answer the selector). Any other selector: whether the
  /// class implements it.
  bool respondsToSelector(std::string_view selector) const override;

  // The UIKit delegate and data-source callbacks are categories of their own
  // (Callbacks/VXModel+*Callbacks.h), declared on this class.

  // As a map's annotation (MKAnnotation), defined with the map callbacks
  // (Callbacks/VXModel+MapViewCallbacks.cpp).
  /// A model added to a map as its annotation: its "coordinate" function's
  /// VXLocationCoordinate2D; kCLLocationCoordinate2DInvalid, logged, without
  /// one or for another answer.
  CLLocationCoordinate2D annotationCoordinate() const override;
  /// Its "title" function's text, or none without one or for another answer.
  std::optional<std::string> annotationTitle() const override;

  /// Its selectors, the UIKit delegate protocols it may answer, and its
  /// described methods, each naming the class whose list is built.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);

 private:
  /// The signature the foundation protocol classes give the selector, or none.
  static id functionInterface(std::string_view selector);
  static bool shouldAlwaysRespond(std::string_view selector);
  /// Resets the fields and makes a new registry.
  void resetFields();

  UniqueIds functionUniqueIds_;
  Variables variables_;
  UniqueIds protocolUniqueIds_;
  Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexer_;
};
