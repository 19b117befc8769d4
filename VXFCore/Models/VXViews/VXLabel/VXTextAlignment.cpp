/*
 * Checks a text alignment from a user function, logging and answering none for any raw value
 * outside 0...4.
 */
#include "VXFCore/Models/VXViews/VXLabel/VXTextAlignment.h"

#include <string>

#include "logging/Log.h"

std::optional<VXTextAlignment> VXTextAlignmentFromUserRawValue(NSInteger rawValue) {
  auto alignment = VXTextAlignmentFromRawValue(rawValue);
  if (!alignment)
    VXFLog::log()->error("setTextAlignment: ignores " + std::to_string(rawValue) + ", which is no text alignment");
  return alignment;
}
