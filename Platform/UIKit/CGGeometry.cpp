/*
 * Rectangle, inset and affine-transform helpers. The min and max edge functions accept rectangles
 * with a negative width or height.
 */
#include "UIKit/CGGeometry.h"

#include <algorithm>
#include <cmath>

// For origin x 10 and width -4, the minimum is 6 and the maximum 10; the mid value needs no
// ordering.
CGFloat CGRectGetMinX(const CGRect& r) { return std::min(r.origin.x, r.origin.x + r.size.width); }
CGFloat CGRectGetMaxX(const CGRect& r) { return std::max(r.origin.x, r.origin.x + r.size.width); }
CGFloat CGRectGetMidX(const CGRect& r) { return r.origin.x + r.size.width / 2; }
CGFloat CGRectGetMinY(const CGRect& r) { return std::min(r.origin.y, r.origin.y + r.size.height); }
CGFloat CGRectGetMaxY(const CGRect& r) { return std::max(r.origin.y, r.origin.y + r.size.height); }
CGFloat CGRectGetMidY(const CGRect& r) { return r.origin.y + r.size.height / 2; }
CGFloat CGRectGetWidth(const CGRect& r) { return std::abs(r.size.width); }
CGFloat CGRectGetHeight(const CGRect& r) { return std::abs(r.size.height); }

// Only a zero side counts as empty; a rectangle with a negative size is not empty here.
bool CGRectIsEmpty(const CGRect& r) { return r.size.width == 0 || r.size.height == 0; }

// The comparisons are strict, so rectangles that only share an edge do not intersect.
bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) {
  return CGRectGetMinX(a) < CGRectGetMaxX(b) && CGRectGetMinX(b) < CGRectGetMaxX(a) &&
         CGRectGetMinY(a) < CGRectGetMaxY(b) && CGRectGetMinY(b) < CGRectGetMaxY(a);
}

// Half-open: a point on the min edge is inside, one on the max edge is outside.
bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
  return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) &&
         p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& insets) {
  return CGRectMake(r.origin.x + insets.left, r.origin.y + insets.top,
                    r.size.width - insets.left - insets.right,
                    r.size.height - insets.top - insets.bottom);
}

bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }

// Scaling and translation act before t, in t's own coordinates: translating a transform scaled by
// 2 by (1, 0) moves tx by 2.
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) {
  return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) {
  return {t.a, t.b, t.c, t.d, t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty};
}

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
