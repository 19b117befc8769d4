#pragma once
// The names of the drawing attributes of attributed text.

/// A UIColor: the colour the text is drawn in.
inline constexpr const char* NSForegroundColorAttributeName = "NSColor";
/// A UIFont: the font the text is drawn in.
inline constexpr const char* NSFontAttributeName = "NSFont";
