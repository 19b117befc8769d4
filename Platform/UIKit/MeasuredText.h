#pragma once
// The size of a text in a face, kept for a text that changes a little at a
// time (a label showing what a person types). The characters measured are
// kept with their advances and with where their lines stand: a new text is
// measured from where it parts from the text measured before, so a key typed
// at the end of a long text costs what the key costs. Lines wrapped to a
// width are walked again only when a line is wider than the width.
//
// UIFont::sizeOfString measures every text through one, kept or fresh, so
// the sizes are the same either way.
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/UIKit/FontRegistry.h"

class MeasuredText {
 public:
  /// The size `text` takes in `face` at `pointSize` (see
  /// UIFont::sizeOfString); `lineHeight` is the face's at that size.
  CGSize size(const std::shared_ptr<const FontRegistry::Face>& face, CGFloat pointSize, CGFloat lineHeight,
              std::string_view text, CGFloat maxWidth);
  /// The same, `common` being commonStart(text(), text), which the caller
  /// knows already (it is not used when the face is another one).
  CGSize size(const std::shared_ptr<const FontRegistry::Face>& face, CGFloat pointSize, CGFloat lineHeight,
              std::string_view text, CGFloat maxWidth, size_t common);

  /// The face and the text measured last.
  const std::shared_ptr<const FontRegistry::Face>& face() const { return face_; }
  const std::string& text() const { return text_; }
  /// How many bytes `a` and `b` start with alike.
  static size_t commonStart(std::string_view a, std::string_view b);

 private:
  /// The lines of the characters measured so far, unwrapped, in font units.
  struct Lines {
    double width = 0;   // of the line not yet ended
    double widest = 0;  // of the lines ended by a line break
    /// The widest a line gets at a character where it may wrap (not a
    /// space, not the first of its line): it wraps when this is too wide.
    double peak = -std::numeric_limits<double>::infinity();
    size_t breaks = 0;  // line breaks
  };
  /// Where the lines stood before the character kStride * i, and its byte.
  struct Checkpoint {
    size_t byte;
    Lines lines;
  };
  static constexpr size_t kStride = 64;

  /// Forgets what was measured (not the text).
  void forget();
  /// Keeps what was measured of the characters that `text` starts with as
  /// well (its first `common` bytes are the text's); the text measured
  /// becomes `text`.
  void keepCommonStart(std::string_view text, size_t common);
  /// Measures the characters not measured yet.
  void measureRest();
  /// Adds the character at `index` to the lines.
  void addToLines(size_t index);
  /// The widest line (font units) and the number of lines, wrapped to
  /// `limit` font units.
  std::pair<double, size_t> wrapped(double limit) const;

  std::shared_ptr<const FontRegistry::Face> face_;
  std::string text_;
  size_t measuredBytes_ = 0;  // of text_, the characters below measured
  std::u32string chars_;
  std::vector<double> advances_;  // font units, each with its kerning
  std::vector<Checkpoint> checkpoints_;
  Lines lines_;
};
