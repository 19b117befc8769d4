#pragma once
// Plane geometry of the drawing layer: points, sizes, rectangles, edge insets
// and affine transforms. Plain values; y grows downwards as on screen.
#include <string>
#include <string_view>

using CGFloat = double;

struct CGPoint {
  CGFloat x = 0, y = 0;
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0, height = 0;
  bool operator==(const CGSize&) const = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  bool operator==(const CGRect&) const = default;
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};

constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
constexpr CGSize CGSizeMake(CGFloat width, CGFloat height) { return {width, height}; }
constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return {{x, y}, {width, height}}; }

// The edges of a rectangle. A negative width or height extends the
// rectangle to the left of (or above) its origin, so min is never past max.
CGFloat CGRectGetMinX(const CGRect& r);
CGFloat CGRectGetMidX(const CGRect& r);
CGFloat CGRectGetMaxX(const CGRect& r);
CGFloat CGRectGetMinY(const CGRect& r);
CGFloat CGRectGetMidY(const CGRect& r);
CGFloat CGRectGetMaxY(const CGRect& r);
CGFloat CGRectGetWidth(const CGRect& r);
CGFloat CGRectGetHeight(const CGRect& r);
/// Whether the rectangle covers no area.
bool CGRectIsEmpty(const CGRect& r);
/// Whether the two rectangles share some area; rectangles that only touch
/// along an edge do not intersect.
bool CGRectIntersectsRect(const CGRect& a, const CGRect& b);
/// Whether the point lies inside; the minimum edges belong to the rectangle,
/// the maximum edges do not.
bool CGRectContainsPoint(const CGRect& r, const CGPoint& p);

// Text forms: a point "{x, y}", a size "{width, height}" and a rectangle
// "{{x, y}, {width, height}}", each number in its shortest form that reads
// back exactly ("{{0, 0}, {100, 50.5}}"). Reading allows spaces around every
// part and answers the zero value for a text that is not exactly the form
// with finite numbers.
std::string NSStringFromCGPoint(const CGPoint& point);
std::string NSStringFromCGSize(const CGSize& size);
std::string NSStringFromCGRect(const CGRect& rect);
CGPoint CGPointFromString(std::string_view text);
CGSize CGSizeFromString(std::string_view text);
CGRect CGRectFromString(std::string_view text);

struct UIEdgeInsets {
  CGFloat top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const UIEdgeInsets&) const = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero{};

constexpr UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
  return {top, left, bottom, right};
}
/// The rectangle with the insets taken off its edges.
CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& insets);

/// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};

constexpr CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
constexpr CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }
bool CGAffineTransformIsIdentity(const CGAffineTransform& t);
/// t preceded by a scale: points are scaled first, then t applies.
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy);
/// t preceded by a translation: points are moved first, then t applies.
CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty);
CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t);
