#include "Platform/UIKit/MeasuredText.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

size_t MeasuredText::commonStart(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), n) == 0) return n;
  constexpr size_t kBlock = 256;
  size_t at = 0;
  while (at + kBlock <= n && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) at += kBlock;
  while (a[at] == b[at]) ++at;  // they differ before n
  return at;
}

CGSize MeasuredText::size(const std::shared_ptr<const FontRegistry::Face>& face, CGFloat pointSize, CGFloat lineHeight,
                          std::string_view text, CGFloat maxWidth) {
  return size(face, pointSize, lineHeight, text, maxWidth, face == face_ ? commonStart(text_, text) : 0);
}

CGSize MeasuredText::size(const std::shared_ptr<const FontRegistry::Face>& face, CGFloat pointSize, CGFloat lineHeight,
                          std::string_view text, CGFloat maxWidth, size_t common) {
  if (face != face_) {
    text_.clear();
    forget();
    face_ = face;
    common = 0;
  }
  keepCommonStart(text, common);
  measureRest();
  if (chars_.empty()) return CGSizeZero;
  // Widths are summed in font units; the limit is brought to them.
  const double unitsPerEm = face_->info().unitsPerEm;
  const double unitsPerPoint = pointSize > 0 ? unitsPerEm / pointSize : 0;
  const double limit = maxWidth > 0 && std::isfinite(maxWidth) && unitsPerPoint > 0
                           ? maxWidth * unitsPerPoint
                           : std::numeric_limits<double>::infinity();
  double widest = std::max(lines_.widest, lines_.width);
  size_t lines = lines_.breaks + (chars_.back() == U'\n' ? 0 : 1);
  if (lines_.peak > limit) std::tie(widest, lines) = wrapped(limit);
  const double pointsPerUnit = pointSize / unitsPerEm;
  return {widest * pointsPerUnit, static_cast<double>(lines) * lineHeight};
}

void MeasuredText::forget() {
  measuredBytes_ = 0;
  chars_.clear();
  advances_.clear();
  checkpoints_.clear();
  lines_ = {};
}

void MeasuredText::keepCommonStart(std::string_view text, size_t common) {
  if (common == text_.size() && common == text.size()) return;
  // A character of the old text that ends before the common start reads the
  // same in the new one (decoding looks ahead only to the byte after it);
  // the one that ends there may not (a sequence the old text cut short).
  size_t kept = 0;
  size_t keptBytes = 0;
  const auto after = std::partition_point(checkpoints_.begin(), checkpoints_.end(),
                                          [&](const Checkpoint& c) { return c.byte < common; });
  if (after != checkpoints_.begin()) {
    const auto from = static_cast<size_t>(after - checkpoints_.begin()) - 1;
    kept = from * kStride;
    keptBytes = checkpoints_[from].byte;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    const size_t length = text_.size();
    while (kept < chars_.size()) {
      size_t end = keptBytes;
      UChar32 c;
      U8_NEXT_OR_FFFD(bytes, end, length, c);
      (void)c;
      if (end >= common) break;
      keptBytes = end;
      ++kept;
    }
  }
  text_.replace(common, std::string::npos, text.substr(common));
  if (kept == 0) {
    forget();
    return;
  }
  // The lines as they stood after the kept characters: from the checkpoint
  // before them, the rest added again.
  const size_t checkpoint = kept / kStride;
  lines_ = checkpoints_[checkpoint].lines;
  checkpoints_.resize(checkpoint + 1);
  chars_.resize(kept);
  advances_.resize(kept);
  for (size_t index = checkpoint * kStride; index < kept; ++index) addToLines(index);
  measuredBytes_ = keptBytes;
}

void MeasuredText::measureRest() {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
  const size_t length = text_.size();
  if (measuredBytes_ == length) return;
  // The character before the new ones goes first, for the kerning of the
  // first new one; its own advance is not taken.
  const size_t before = chars_.empty() ? 0 : 1;
  std::u32string added;
  if (before) added.push_back(chars_.back());
  std::vector<size_t> starts;
  for (size_t i = measuredBytes_; i < length;) {
    starts.push_back(i);
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    added.push_back(static_cast<char32_t>(c));
  }
  measuredBytes_ = length;
  const std::vector<double> advances = face_->advances(added);
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t index = chars_.size();
    if (index == checkpoints_.size() * kStride) checkpoints_.push_back({starts[i], lines_});
    chars_.push_back(added[before + i]);
    advances_.push_back(advances[before + i]);
    addToLines(index);
  }
}

void MeasuredText::addToLines(size_t index) {
  const char32_t c = chars_[index];
  if (c == U'\n') {
    lines_.widest = std::max(lines_.widest, lines_.width);
    lines_.width = 0;
    ++lines_.breaks;
    return;
  }
  const double width = lines_.width + advances_[index];
  if (c != U' ' && index > 0 && chars_[index - 1] != U'\n') lines_.peak = std::max(lines_.peak, width);
  lines_.width = width;
}

std::pair<double, size_t> MeasuredText::wrapped(double limit) const {
  const std::u32string& chars = chars_;
  const std::vector<double>& advances = advances_;
  const size_t n = chars.size();
  double widest = 0;
  size_t lines = 0;
  size_t start = 0;
  while (start < n) {
    double width = 0;
    bool seenWord = false;
    size_t breakAt = n;       // the last space a line may end before
    double widthAtBreak = 0;  // the line's width before the spaces there
    size_t end = start;
    for (; end < n && chars[end] != U'\n'; ++end) {
      if (chars[end] == U' ') {
        if (seenWord) {
          if (chars[end - 1] != U' ') widthAtBreak = width;
          breakAt = end;
        }
      } else {
        if (end > start && width + advances[end] > limit) break;
        seenWord = true;
      }
      width += advances[end];
    }
    if (end < n && chars[end] != U'\n') {
      // Wrapped: after the last space when there is one, else inside the word.
      if (breakAt < n) {
        width = widthAtBreak;
        end = breakAt;
        while (end < n && chars[end] == U' ') ++end;
      }
      start = end;
    } else {
      start = end + 1;
    }
    widest = std::max(widest, width);
    ++lines;
  }
  return {widest, lines};
}
