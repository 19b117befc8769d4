/*
 * Converts points, sizes and rectangles to and from their brace text forms, and does rectangle
 * edge, hit-test, inset and affine-transform arithmetic. Writing builds each number with
 * std::to_chars. Reading moves a FormReader cursor through the expected braces, commas and
 * numbers, and fromString keeps the value only if the reader then stands at the end of the text.
 */
#include "Platform/CoreGraphics/CGGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// std::to_chars with no format gives the shortest text that reads back to the same double; on
// error nothing is appended, not a partial number.
void appendNumber(std::string& text, CGFloat value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, error == std::errc() ? end : buffer);
}

std::string pairText(CGFloat first, CGFloat second) {
  std::string text = "{";
  appendNumber(text, first);
  text += ", ";
  appendNumber(text, second);
  text += "}";
  return text;
}

/// Reads the parts of a text form from the front of a text.
class FormReader {
 public:
  explicit FormReader(std::string_view text) : text_(text) {}

  bool expect(char c) {
    skipSpaces();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  // std::from_chars neither skips spaces nor takes a leading '+', so "+1" fails; "1e999" (out of
  // range), "inf" and "nan" fail too, and at_ stays before the number.
  bool number(CGFloat& value) {
    skipSpaces();
    auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return false;
    at_ = static_cast<size_t>(end - text_.data());
    return true;
  }

  /// "{first, second}".
  bool pair(CGFloat& first, CGFloat& second) {
    // Stops at the first missing part, so "{1 2}" fails at the comma.
    return expect('{') && number(first) && expect(',') && number(second) && expect('}');
  }

  bool atEnd() {
    skipSpaces();
    return at_ == text_.size();
  }

 private:
  void skipSpaces() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n')) ++at_;
  }

  std::string_view text_;
  size_t at_ = 0;
};

/// The value `read` takes from the whole text; the zero value when it fails
/// or leaves text over.
template <class T, class Read> T fromString(std::string_view text, Read read) {
  FormReader reader(text);
  T value{};
  // A failure anywhere, or text left after the form, gives T{}: "{1, 2} x" reads as {0, 0}.
  return read(reader, value) && reader.atEnd() ? value : T{};
}

}  // namespace

std::string NSStringFromCGPoint(const CGPoint& point) { return pairText(point.x, point.y); }

std::string NSStringFromCGSize(const CGSize& size) { return pairText(size.width, size.height); }

std::string NSStringFromCGRect(const CGRect& rect) {
  return "{" + NSStringFromCGPoint(rect.origin) + ", " + NSStringFromCGSize(rect.size) + "}";
}

CGPoint CGPointFromString(std::string_view text) {
  return fromString<CGPoint>(text, [](FormReader& reader, CGPoint& point) { return reader.pair(point.x, point.y); });
}

CGSize CGSizeFromString(std::string_view text) {
  return fromString<CGSize>(text,
                            [](FormReader& reader, CGSize& size) { return reader.pair(size.width, size.height); });
}

CGRect CGRectFromString(std::string_view text) {
  // Outer braces and the middle comma are read here and each pair by FormReader::pair, so spaces
  // may sit between any two parts.
  return fromString<CGRect>(text, [](FormReader& reader, CGRect& rect) {
    return reader.expect('{') && reader.pair(rect.origin.x, rect.origin.y) && reader.expect(',') &&
           reader.pair(rect.size.width, rect.size.height) && reader.expect('}');
  });
}

// Min and max look at both ends so that negative sizes work: origin.x 10 with width -4 gives min
// 6, max 10 and mid 8.
CGFloat CGRectGetMinX(const CGRect& r) { return std::min(r.origin.x, r.origin.x + r.size.width); }
CGFloat CGRectGetMaxX(const CGRect& r) { return std::max(r.origin.x, r.origin.x + r.size.width); }
CGFloat CGRectGetMidX(const CGRect& r) { return r.origin.x + r.size.width / 2; }
CGFloat CGRectGetMinY(const CGRect& r) { return std::min(r.origin.y, r.origin.y + r.size.height); }
CGFloat CGRectGetMaxY(const CGRect& r) { return std::max(r.origin.y, r.origin.y + r.size.height); }
CGFloat CGRectGetMidY(const CGRect& r) { return r.origin.y + r.size.height / 2; }
CGFloat CGRectGetWidth(const CGRect& r) { return std::abs(r.size.width); }
CGFloat CGRectGetHeight(const CGRect& r) { return std::abs(r.size.height); }

// Only a zero width or height counts as empty; a negative size does not.
bool CGRectIsEmpty(const CGRect& r) { return r.size.width == 0 || r.size.height == 0; }

bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) {
  // The comparisons are strict: for a spanning x 0..10 and b spanning 10..20, MinX(b) 10 < MaxX(a)
  // 10 is false, so rectangles that only touch do not intersect.
  return CGRectGetMinX(a) < CGRectGetMaxX(b) && CGRectGetMinX(b) < CGRectGetMaxX(a) &&
         CGRectGetMinY(a) < CGRectGetMaxY(b) && CGRectGetMinY(b) < CGRectGetMaxY(a);
}

bool CGRectContainsPoint(const CGRect& r, const CGPoint& p) {
  return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& insets) {
  // Each inset moves its edge inward. Insets wider than the rectangle leave a negative width,
  // which is not clamped.
  return CGRectMake(r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.left - insets.right,
                    r.size.height - insets.top - insets.bottom);
}

bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }

CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) {
  // The scale acts on the point before t, so the x column (a, b) is multiplied by sx and the y
  // column (c, d) by sy, while tx and ty stay as they are.
  return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) {
  // The move (tx, ty) goes through t's linear part before t's own translation is added: with t a
  // scale by 2, translating by (3, 0) gives tx 6.
  return {t.a, t.b, t.c, t.d, t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty};
}

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
