#pragma once
// The event actions a list view (table, collection) fires when the user
// pulls its refresh control. The view stores the list; every operation on it
// has a default here. Runtime protocol
// "VXViewWithRefreshControlEventActionsProtocol".
#include <vector>

#include "Platform/Runtime/Ref.h"

class EventAction;
class ObjCProtocol;

class VXViewWithRefreshControlEventActionsProtocol {
 public:
  using EventActions = std::vector<Ref<EventAction>>;

  virtual ~VXViewWithRefreshControlEventActionsProtocol() = default;
  static ObjCProtocol* protocol();

  // Stored by the view ("refreshControlEventActions").
  virtual const EventActions& refreshControlEventActions() const = 0;
  virtual void setRefreshControlEventActions(EventActions eventActions) = 0;

  // An index outside the list is a broken invariant.
  virtual bool hasRefreshControlEventActions() const;
  virtual size_t numberOfRefreshControlEventActions() const;
  virtual Ref<EventAction> refreshControlEventActionAtIndex(size_t index) const;
  virtual EventActions allRefreshControlEventActions() const;
  virtual void addRefreshControlEventAction(const Ref<EventAction>& eventAction);
  virtual void removeRefreshControlEventActionAtIndex(size_t index);
  virtual void removeAllRefreshControlEventActions();
  /// Takes the action out, then inserts it at `toIndex` of the shortened list.
  virtual void moveRefreshControlEventAction(size_t fromIndex, size_t toIndex);
};
