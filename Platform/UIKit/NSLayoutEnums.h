/*
 * Holds the raw enums of layout attributes, relations, axes and content modes, the priority
 * levels, and constexpr helpers that sort attributes. The helpers work on raw values, some by
 * range and some by explicit switch, so the constraint factory and the layout engine can test an
 * attribute's validity, axis and kind without tables. A new attribute therefore has to be added to
 * each helper's range or switch as well.
 */
#pragma once
// Layout vocabulary of the toolkit, with the platform's raw values: layout
// attributes and relations, layout priorities, axes and content modes. The
// raw numbers cross the app description unchanged, so they must not move.
#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum NSLayoutAttribute : NSInteger {
  NSLayoutAttributeNotAnAttribute = 0,
  NSLayoutAttributeLeft = 1,
  NSLayoutAttributeRight = 2,
  NSLayoutAttributeTop = 3,
  NSLayoutAttributeBottom = 4,
  NSLayoutAttributeLeading = 5,
  NSLayoutAttributeTrailing = 6,
  NSLayoutAttributeWidth = 7,
  NSLayoutAttributeHeight = 8,
  NSLayoutAttributeCenterX = 9,
  NSLayoutAttributeCenterY = 10,
  NSLayoutAttributeLastBaseline = 11,
  // Baseline is another name for LastBaseline, both raw 11, so a switch may list only one of them.
  NSLayoutAttributeBaseline = NSLayoutAttributeLastBaseline,
  NSLayoutAttributeFirstBaseline = 12,
  NSLayoutAttributeLeftMargin = 13,
  NSLayoutAttributeRightMargin = 14,
  NSLayoutAttributeTopMargin = 15,
  NSLayoutAttributeBottomMargin = 16,
  NSLayoutAttributeLeadingMargin = 17,
  NSLayoutAttributeTrailingMargin = 18,
  NSLayoutAttributeCenterXWithinMargins = 19,
  NSLayoutAttributeCenterYWithinMargins = 20,
};
VX_RUNTIME_ENUM_OPEN(NSLayoutAttribute);

/// Helpers shared by constraint validation and the layout engine.
constexpr bool NSLayoutAttributeIsValid(NSInteger raw) {
  // Takes a raw NSInteger so outside values can be checked before use; 0 (notAnAttribute) passes,
  // so callers needing a real attribute test that apart, as the factory does.
  return raw >= NSLayoutAttributeNotAnAttribute && raw <= NSLayoutAttributeCenterYWithinMargins;
}
constexpr bool NSLayoutAttributeIsSize(NSLayoutAttribute a) {
  // Only width and height are sizes; baselines, centres and edges are all positions.
  return a == NSLayoutAttributeWidth || a == NSLayoutAttributeHeight;
}
constexpr bool NSLayoutAttributeIsVertical(NSLayoutAttribute a) {
  // Vertical means the top, bottom, centerY and baseline attributes, height, and their margin
  // forms; every other value, notAnAttribute included, counts as horizontal.
  switch (a) {
    case NSLayoutAttributeTop:
    case NSLayoutAttributeBottom:
    case NSLayoutAttributeHeight:
    case NSLayoutAttributeCenterY:
    case NSLayoutAttributeLastBaseline:
    case NSLayoutAttributeFirstBaseline:
    case NSLayoutAttributeTopMargin:
    case NSLayoutAttributeBottomMargin:
    case NSLayoutAttributeCenterYWithinMargins: return true;
    default: return false;
  }
}
/// The margin attributes are the plain attributes of the layout margins.
constexpr bool NSLayoutAttributeIsMargin(NSLayoutAttribute a) { return a >= NSLayoutAttributeLeftMargin; }
// Turns each margin attribute into its plain one, e.g. LeadingMargin (17) into Leading (5); any
// other attribute comes back unchanged.
constexpr NSLayoutAttribute NSLayoutAttributeWithoutMargin(NSLayoutAttribute a) {
  switch (a) {
    case NSLayoutAttributeLeftMargin: return NSLayoutAttributeLeft;
    case NSLayoutAttributeRightMargin: return NSLayoutAttributeRight;
    case NSLayoutAttributeTopMargin: return NSLayoutAttributeTop;
    case NSLayoutAttributeBottomMargin: return NSLayoutAttributeBottom;
    case NSLayoutAttributeLeadingMargin: return NSLayoutAttributeLeading;
    case NSLayoutAttributeTrailingMargin: return NSLayoutAttributeTrailing;
    case NSLayoutAttributeCenterXWithinMargins: return NSLayoutAttributeCenterX;
    case NSLayoutAttributeCenterYWithinMargins: return NSLayoutAttributeCenterY;
    default: return a;
  }
}

// The values -1, 0, 1 let relation + 1 index a three-entry table and keep range checks between -1
// and 1.
enum NSLayoutRelation : NSInteger {
  NSLayoutRelationLessThanOrEqual = -1,
  NSLayoutRelationEqual = 0,
  NSLayoutRelationGreaterThanOrEqual = 1,
};
VX_RUNTIME_ENUM_OPEN(NSLayoutRelation);

/// A layout priority: 1 (weakest) to 1000 (required).
using UILayoutPriority = float;
// The highest priority; setPriority refuses any value above it or at or below zero.
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

// Raw 0 and 1 pick the horizontal and vertical axis.
enum UILayoutConstraintAxis : NSInteger {
  UILayoutConstraintAxisHorizontal = 0,
  UILayoutConstraintAxisVertical = 1,
};

/// The size a view has no intrinsic value for, on either axis.
inline constexpr double UIViewNoIntrinsicMetric = -1;

// The raw numbers are written out, so reordering the names never changes a value.
enum UIViewContentMode : NSInteger {
  UIViewContentModeScaleToFill = 0,
  UIViewContentModeScaleAspectFit = 1,
  UIViewContentModeScaleAspectFill = 2,
  UIViewContentModeRedraw = 3,
  UIViewContentModeCenter = 4,
  UIViewContentModeTop = 5,
  UIViewContentModeBottom = 6,
  UIViewContentModeLeft = 7,
  UIViewContentModeRight = 8,
  UIViewContentModeTopLeft = 9,
  UIViewContentModeTopRight = 10,
  UIViewContentModeBottomLeft = 11,
  UIViewContentModeBottomRight = 12,
};
VX_RUNTIME_ENUM_OPEN(UIViewContentMode);
