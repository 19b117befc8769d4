#pragma once
// The event actions a list view (table, collection) fires when the user
// selects a row or item. The view stores the list; every operation on it
// has a default here. Runtime protocol
// "AutomatedArrayVXViewWithSelectItemEventActionsProtocol".
#include <vector>

#include "Platform/Runtime/Ref.h"

class EventAction;
class ObjCProtocol;

class AutomatedArrayVXViewWithSelectItemEventActionsProtocol {
 public:
  using EventActions = std::vector<Ref<EventAction>>;

  virtual ~AutomatedArrayVXViewWithSelectItemEventActionsProtocol() = default;
  static ObjCProtocol* protocol();

  // Stored by the view ("selectItemEventActions").
  virtual const EventActions& selectItemEventActions() const = 0;
  virtual void setSelectItemEventActions(EventActions eventActions) = 0;

  // An index outside the list is a broken invariant.
  virtual bool hasSelectItemEventActions() const;
  virtual size_t numberOfSelectItemEventActions() const;
  virtual Ref<EventAction> selectItemEventActionAtIndex(size_t index) const;
  virtual EventActions allSelectItemEventActions() const;
  virtual void addSelectItemEventAction(const Ref<EventAction>& eventAction);
  virtual void removeSelectItemEventActionAtIndex(size_t index);
  virtual void removeAllSelectItemEventActions();
  /// Takes the action out, then inserts it at `toIndex` of the shortened list.
  virtual void moveSelectItemEventAction(size_t fromIndex, size_t toIndex);
};
