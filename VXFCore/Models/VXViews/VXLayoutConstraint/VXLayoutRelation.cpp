/*
 * Converts a VXLayoutRelation to and from raw numbers, toolkit relations and text. Raw values
 * outside -1 to 1 give none, while the toolkit conversion and the text stop the program on an
 * unknown value.
 */
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutRelation.h"

#include "Platform/Runtime/Errors.h"

std::optional<VXLayoutRelation> VXLayoutRelationFromRawValue(NSInteger rawValue) {
  // This range matches the three declared cases, so the cast below always lands on one of them.
  if (rawValue < -1 || rawValue > 1) return std::nullopt;
  return static_cast<VXLayoutRelation>(rawValue);
}

VXLayoutRelation VXLayoutRelationWith(NSLayoutRelation relation) {
  std::optional<VXLayoutRelation> result = VXLayoutRelationFromRawValue(relation);
  if (!result) fatalError("Should never reach @unknown default");
  return *result;
}

std::string relationDescription(VXLayoutRelation relation) {
  switch (relation) {
    case VXLayoutRelation::lessThanOrEqual: return "<=";
    case VXLayoutRelation::equal: return "=";
    case VXLayoutRelation::greaterThanOrEqual: return ">=";
  }
  fatalError("Unexpected VXLayoutRelation " + std::to_string(rawValue(relation)));
}
