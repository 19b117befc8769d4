#pragma once
// The backend kind of a screen's data request
// (HandleDataRequestHelper::DataRequest::VXBackend): one backend model, one
// request mode, and the request parameters and responses of that mode, all
// fixed when the request is made. What changes afterwards are the bindings
// (read from the holder's archive or set through the typed accessors), the
// responses' event actions and the optional condition tree of a
// getMultiple request.
//
// extraInfoDict holds exactly {"backendModelUniqueId": the model's unique
// id, "requestMode": the mode's raw value}; the model and the mode are read
// from it. Every request makes the same six parameters, "nestedPathInfo",
// "firebaseUniqueId", "sortBy", "limitResults", "email" and "password"; its
// mode keeps those it uses, and create and update add one parameter per
// editable field of the model. The settings of a getMultiple request live
// inside its bindings as constants, so that the holder's archive carries
// them like any binding:
//
//   "sortBy"          "<variable path>-true" or "<variable path>-false"
//   "nestedPathInfo"  "<root model unique id>-<nested path>"
//   "limitResults"    an unsigned integer
//
// Setting "nestedPathInfo" unbinds "firebaseUniqueId" (an id chosen for the
// old root no longer applies) and re-targets it: the record-id parameter
// names records of the root model with nested records, else of the
// request's own model.
//
// A state that the constructor, the accessors and a readable app
// description never make (extraInfoDict without its keys, a mode text that
// names no mode, an accessor asked for a parameter the mode lacks, a setting
// that is not a constant or not of its form) is a broken invariant. The
// holder's archive refuses such bindings when it reads them, so an app
// description cannot lead there.
//
// Runtime: "VXFBackend.HandleDataRequestHelper.DataRequest.VXBackend", with
// no messages of its own.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequest.h"
#include "VXFCore/Models/VXObject/DisplayableError.h"

class BackendSearchEditableAndLocal;
class FirstFailure;
class VXBackendRecordReference;
class VXVariable;
template <class T, class E> class Promise;
class HandleDataRequestHelperFirebaseIdRequestParameter;
class HandleDataRequestHelperRequestParameter;
class VXBackendModel;
struct BackendSearch;

class HandleDataRequestHelperDataRequestVXBackend : public HandleDataRequestHelperDataRequest {
  VX_OBJECT_NAMED(HandleDataRequestHelperDataRequestVXBackend, HandleDataRequestHelperDataRequest,
                  "VXFBackend.HandleDataRequestHelper.DataRequest.VXBackend")
 public:
  /// The condition types of a getMultiple request.
  using Search = BackendSearch;
  using FirebaseIdRequestParameter = HandleDataRequestHelperFirebaseIdRequestParameter;

  /// The request modes, in their order. Raw values are the case names;
  /// `delete_` and `register_` are "delete" and "register".
  enum class RequestMode { create, update, delete_, getOne, getMultiple, login, register_, forgotPassword, logout };
  /// The mode whose raw value is exactly `rawValue`, or none.
  static std::optional<RequestMode> requestModeFromRawValue(std::string_view rawValue);
  static std::string_view rawValue(RequestMode mode);
  /// create, update, delete, getOne and getMultiple work on records; the
  /// other four on the application's users.
  static bool isRecordMode(RequestMode mode);

  /// The failure of a request whose record-id parameter gives no usable
  /// record id when it runs: "Record used to filter results has no value."
  /// One case; every value equals every other. Thrown by the operations
  /// that resolve the record id.
  class BindValueError final : public DisplayableError, public std::exception {
   public:
    enum class Case { firebaseUniqueId };
    static BindValueError firebaseUniqueId() { return BindValueError(); }
    Case value() const { return Case::firebaseUniqueId; }
    std::string displayableMessage() const override;
    const char* what() const noexcept override;
    bool operator==(const BindValueError&) const { return true; }
  };

  /// The records nested in one record of the root model: the root model's
  /// unique id and the "|"-separated path inside that record.
  struct NestedPathInfo {
    std::string rootBackendModelUniqueId;
    std::string nestedPath;
    bool operator==(const NestedPathInfo&) const = default;
  };
  /// The order of a getMultiple request: a "|"-separated variable path of
  /// the model, ascending or not.
  using SortBy = BackendRecordsManager::SortBy;

  /// The keys of extraInfoDict.
  static constexpr const char* backendModelUniqueIdKey = "backendModelUniqueId";
  static constexpr const char* requestModeKey = "requestMode";

  HandleDataRequestHelperDataRequestVXBackend() = default;  // not initialised yet: use an initialiser

  /// A complete request of the model in the mode: extraInfoDict, the mode's
  /// parameters and responses, and for getMultiple the default order (by
  /// "createdAt", newest first). A model without "createdAt" is a broken
  /// invariant.
  Ref<HandleDataRequestHelperDataRequestVXBackend> initWithBackendModel(const VXBackendModel& backendModel,
                                                                        RequestMode requestMode,
                                                                        const Ref<VXViewController>& parentVc);
  static Ref<HandleDataRequestHelperDataRequestVXBackend> requestWithBackendModel(
      const VXBackendModel& backendModel, RequestMode requestMode, const Ref<VXViewController>& parentVc);
  /// Clears the condition tree, then the base's initialiser.
  Ref<HandleDataRequestHelperDataRequest> initWithType(DataRequestType type, bool isAsync,
                                                       RequestParameters requestParameters, Responses responses,
                                                       Ref<NSDictionary> extraInfoDict,
                                                       const Ref<VXViewController>& parentVc) override;

  /// The model's unique id and the mode, from extraInfoDict.
  std::string backendModelUniqueId() const;
  RequestMode requestMode() const;

  /// The condition tree of a getMultiple request; none without one. The
  /// request owns it.
  const Ref<BackendSearchEditableAndLocal>& editableAndLocalGroup() const { return editableAndLocalGroup_; }
  void setEditableAndLocalGroup(Ref<BackendSearchEditableAndLocal> group) { editableAndLocalGroup_ = std::move(group); }

  /// The nesting of getOne and getMultiple; none when "nestedPathInfo" is
  /// missing or unbound.
  std::optional<NestedPathInfo> nestedPathInfo() const;
  /// Binds (or, with none, unbinds) "nestedPathInfo", unbinds
  /// "firebaseUniqueId" and re-targets it. Neither part may hold "-".
  void setNestedPathInfo(const std::optional<NestedPathInfo>& nestedPathInfo);
  /// The "firebaseUniqueId" parameter.
  Ref<FirebaseIdRequestParameter> firebaseUniqueIdRequestParameter() const;
  /// The order of a getMultiple request.
  SortBy sortBy() const;
  /// Binds "sortBy"; the path may not hold "-".
  void setSortBy(const SortBy& sortBy);
  /// The limit of a getMultiple request; none when unbound.
  std::optional<NSUInteger> limitResults() const;
  void setLimitResults(std::optional<NSUInteger> limitResults);

  /// Points the record-id parameter (when the mode has one) at the root
  /// model of nestedPathInfo, or at the request's model.
  void updateFirebaseIdRequestParameter();
  /// The condition tree is complete, and every required parameter is
  /// bound; getMultiple without nesting needs no record id.
  bool isFullyImplemented() const override;

  /// Why the bindings of "sortBy", "nestedPathInfo" and "limitResults" do
  /// not hold their settings in their forms; none when they do (an unbound
  /// "nestedPathInfo" or "limitResults" does). The archive refuses a
  /// request for which this answers.
  std::optional<std::string> problemWithSettingBindings() const;

  // Running the record modes
  /// Shows the overlay, logs the start and runs the mode: one response
  /// (handleFinishedResponse) for each start. A start that fails with
  /// BindValueError answers handleBindValueError; one that fails with any
  /// other exception but a broken invariant logs "Unknown thrown error" and
  /// answers the general database error ("On Error"), unless the run has
  /// answered already: what the response's handling throws leaves the
  /// start as any event's failure does. A runaway call (VXCallDepth) is
  /// the event's failure too: once the run has answered, it goes on to the
  /// event's boundary, which names it.
  void startRequest() override;
  /// The model and nesting of a getMultiple query.
  struct GetMultipleRequestProperties {
    std::string backendModelUniqueId;
    std::optional<BackendRecordsManager::MultipleNestedRecordsFetchInfo> nestedRecordsFetchInfo;
  };
  /// Without nesting, the request's model; with it, the root model and the
  /// records nested in the bound record. Throws BindValueError when the
  /// record id is needed and not given.
  GetMultipleRequestProperties getFinalRequestPropertiesForGetMultiple() const;
  /// The record id the "firebaseUniqueId" parameter gives now: a text, or
  /// the "id" of a backend model. Throws BindValueError otherwise, and for
  /// a text no stored key can be (empty, or holding "/ . # $ [ ]" or a
  /// control character), which would address another location.
  std::string getFirebaseUniqueId() const;
  /// Whether `firebaseUniqueId` can name one stored record.
  static bool isUsableFirebaseUniqueId(std::string_view firebaseUniqueId);

  /// The error's response ("When Offline", "When Not Found", "On Error")
  /// with {"error": its text}.
  void handleDatabaseError(const BackendRecordsManager::DatabaseError& error);
  /// "When Wrong Filter Value" with {"error": its text}.
  void handleBindValueError(const BindValueError& error);

  /// Changes of to-many relationship fields, each field with the records
  /// to link or unlink, in the order the fields were met.
  using RelationshipChanges = std::vector<std::pair<Ref<VXVariable>, std::vector<Ref<VXBackendRecordReference>>>>;
  /// Links the appends and unlinks the removes of the record, all at once:
  /// fulfilled when every change succeeded (at once without changes),
  /// rejected with the first failure. Handlers run on the main queue.
  Promise<void, BackendRecordsManager::DatabaseError> updateRelationships(
      const Ref<VXBackendRecordReference>& recordReference, const RelationshipChanges& appendRelationships,
      const RelationshipChanges& removeRelationships) const;

 private:
  void startCreateRequest();
  void startUpdateRequest();
  void startDeleteRequest();
  void startGetOneRequest();
  void startGetMultipleRequest();
  // The user modes, run by the application's user manager.
  void startLoginRequest();
  void startRegisterRequest();
  void startForgotPasswordRequest();
  void startLogoutRequest();
  /// The failure's response with {"error": `message`}.
  void answerFailure(const std::string& responseName, const std::string& message);
  /// The screen, whose values the parameters read; gone is a broken
  /// invariant.
  Ref<VXViewController> screenForValues() const;
  /// The "On Success" response with one value.
  void answerSuccess(const std::string& valueName, const id& value);
  /// The same with a value made of stored records, then the failure kept
  /// while making it (a field's "didSet " function), if any: that failure
  /// stops the function alone, never the answer.
  void answerSuccess(const std::string& valueName, const id& value, FirstFailure& failure);
  /// Marks the innermost start under way as answered, then hands the
  /// response to the base.
  void handleFinishedResponse(const std::string& responseName, const Ref<NSDictionary>& responseValues) override;

 public:
  // end of running the record modes

 private:
  /// The six parameters every request makes; their raw values are their
  /// display names.
  enum class ParameterName { nestedPathInfo, firebaseUniqueId, sortBy, limitResults, email, password };
  static std::string_view rawValue(ParameterName name);
  /// The text the parameter gives now; none when it gives no text.
  std::optional<std::string> userParameterText(ParameterName name) const;

  /// The constant bound to the parameter; none when unbound. A binding of
  /// another kind is a broken invariant ("Should always be staticValue").
  id getStaticValue(ParameterName name) const;
  /// The parameter of that name; none is a broken invariant.
  Ref<HandleDataRequestHelperRequestParameter> getRequestParameter(ParameterName name) const;
  bool hasRequestParameter(ParameterName name) const;

  Ref<BackendSearchEditableAndLocal> editableAndLocalGroup_;
  /// One entry per start on the stack, innermost last: whether that start
  /// has handed its response, or left it to the store. Offline or without a
  /// configuration the store answers inside the start, and what the
  /// response's own handling throws then is no failure of the start (see
  /// startRequest); nor is a field's failed "didSet " function once the
  /// update is with the store (startUpdateRequest).
  std::vector<bool> startsAnswered_;
};
