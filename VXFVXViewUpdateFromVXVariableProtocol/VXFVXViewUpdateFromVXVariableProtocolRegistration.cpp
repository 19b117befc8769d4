/*
 * Registers the ten view update conformances once per process: the first call runs the core's
 * registration and then declares every conformance class in one batch, and each later call returns
 * at once.
 */
#include "VXFVXViewUpdateFromVXVariableProtocol/VXFVXViewUpdateFromVXVariableProtocolRegistration.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXButton+VXViewUpdateFromVXVariableProtocol.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXImageView+VXViewUpdateFromVXVariableProtocol.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXListViews+VXViewUpdateFromVXVariableProtocol.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXSwitch+VXViewUpdateFromVXVariableProtocol.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXTextViews+VXViewUpdateFromVXVariableProtocol.h"

void registerVXFVXViewUpdateFromVXVariableProtocol() {
  // A function-local static is initialised only once, so repeated calls never declare the classes
  // again.
  static const bool done = [] {
    // Main also registers the core before calling this, so the core's registration must tolerate
    // being called twice.
    registerVXFCore();
    objc::declareClasses<VXButtonVXViewUpdateFromVXVariableProtocol, VXLabelVXViewUpdateFromVXVariableProtocol,
                         VXTextViewVXViewUpdateFromVXVariableProtocol, VXSearchBarVXViewUpdateFromVXVariableProtocol,
                         VXTextFieldVXViewUpdateFromVXVariableProtocol, VXImageViewVXViewUpdateFromVXVariableProtocol,
                         VXSwitchVXViewUpdateFromVXVariableProtocol, VXTableViewVXViewUpdateFromVXVariableProtocol,
                         VXCollectionViewVXViewUpdateFromVXVariableProtocol,
                         VXPickerViewVXViewUpdateFromVXVariableProtocol>();
    // The value only marks the run; nothing reads it.
    return true;
  }();
  (void)done;
}
