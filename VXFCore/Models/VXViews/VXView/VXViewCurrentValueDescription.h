#pragma once
// The runtime protocol "VXViewCurrentValueDescription": a short text telling
// what a view shows now (a label's text, a button's title, ...), answered by
// the view's "getCurrentValueDescription" message. Adopted by view classes
// only; they build their answer with `describe`.
#include <optional>
#include <string>

#include "Platform/Runtime/Ref.h"

class ObjCProtocol;
class VXView;

class VXViewCurrentValueDescription {
 public:
  static ObjCProtocol* protocol();
  /// The view's answer; none when it does not adopt the protocol.
  static std::optional<std::string> currentValueDescription(const Ref<VXView>& view);
  /// The text without spaces and tabs at its ends (line breaks stay), cut
  /// to its first `maxCharacters` user-perceived characters when given;
  /// none for no text or one that trims to nothing.
  static std::optional<std::string> describe(const std::optional<std::string>& text,
                                             std::optional<size_t> maxCharacters = std::nullopt);
};
