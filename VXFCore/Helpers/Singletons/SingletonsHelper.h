#pragma once
// The singleton models of one run of the application: the first request for
// a model unique id builds a fresh instance from the application's archive,
// and every later request during the run shares that instance, each time
// wrapped in a new variable. The running application owns the helper (a new
// one each time it is loaded, none once it stops), so singletons live
// exactly as long as one run.
//
// The application answers its helper to the runtime message
// "singletonsHelper".
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class VXModel;
class VXVariable;
template <class T> class VXClassDeclaration;

class SingletonsHelper : public NSObject {
  VX_OBJECT(SingletonsHelper, NSObject)
 public:
  using SingletonsDict = std::map<std::string, Ref<VXModel>, std::less<>>;

  SingletonsHelper() = default;  // empty
  static Ref<SingletonsHelper> helper() { return std::make_shared<SingletonsHelper>(); }

  /// Model unique id → its shared instance.
  const SingletonsDict& singletonsDict() const { return singletonsDict_; }
  void setSingletonsDict(SingletonsDict singletons) { singletonsDict_ = std::move(singletons); }

  /// A new variable typed for the model, holding its shared instance; the
  /// first request builds the instance from the current application's
  /// archive (a broken invariant without a current application). A model
  /// the archive lacks gives a variable holding nothing, and is looked for
  /// again next time.
  Ref<VXVariable> getSingletonVariable(const std::string& vxModelUniqueId);
  /// The same through the current application's helper
  /// ("getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:"). No
  /// current application, or one that is not running, is a broken invariant.
  static Ref<VXVariable> getSingletonVariableFromCurrentApplication(const std::string& vxModelUniqueId);

  /// The class message of the current application's singletons and its
  /// described method.
  static void declareRuntimeFace(VXClassDeclaration<SingletonsHelper>& d);

 private:
  SingletonsDict singletonsDict_;
};
