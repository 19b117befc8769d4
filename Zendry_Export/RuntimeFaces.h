#pragma once
// The catalogue of runtime faces (docs/runtime-faces.md): every class the
// app registers, its own selectors with their type encodings in the order
// they are declared, and the described methods a class offers, in list
// order, with their identities and the kinds of their arguments and result.
// Classes come sorted by runtime name, so the text depends on the code alone.
//
// Asking every class about its face runs every declaration: made for the
// app's `--print-runtime-faces`, never on a launch. Main thread, after the
// libraries are registered.
#include <ostream>

namespace RuntimeFaces {

/// The command-line option that prints the catalogue instead of running the app.
inline constexpr const char* kOption = "--print-runtime-faces";

/// Writes the catalogue of the registered classes as Markdown.
void print(std::ostream& out);

}  // namespace RuntimeFaces
