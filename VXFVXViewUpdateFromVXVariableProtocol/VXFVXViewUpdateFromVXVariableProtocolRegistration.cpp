#include "VXFVXViewUpdateFromVXVariableProtocolRegistration.h"

#include "Conformances/VXButton+VXViewUpdateFromVXVariableProtocol.h"
#include "Conformances/VXImageView+VXViewUpdateFromVXVariableProtocol.h"
#include "Conformances/VXListViews+VXViewUpdateFromVXVariableProtocol.h"
#include "Conformances/VXSwitch+VXViewUpdateFromVXVariableProtocol.h"
#include "Conformances/VXTextViews+VXViewUpdateFromVXVariableProtocol.h"
#include "Runtime/ClassDeclaration.h"
#include "VXFCoreRegistration.h"

void registerVXFVXViewUpdateFromVXVariableProtocol() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<VXButtonVXViewUpdateFromVXVariableProtocol, VXLabelVXViewUpdateFromVXVariableProtocol,
                         VXTextViewVXViewUpdateFromVXVariableProtocol, VXSearchBarVXViewUpdateFromVXVariableProtocol,
                         VXTextFieldVXViewUpdateFromVXVariableProtocol, VXImageViewVXViewUpdateFromVXVariableProtocol,
                         VXSwitchVXViewUpdateFromVXVariableProtocol, VXTableViewVXViewUpdateFromVXVariableProtocol,
                         VXCollectionViewVXViewUpdateFromVXVariableProtocol,
                         VXPickerViewVXViewUpdateFromVXVariableProtocol>();
    return true;
  }();
  (void)done;
}
