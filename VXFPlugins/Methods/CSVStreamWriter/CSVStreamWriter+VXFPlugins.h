#pragma once
// What the plugins add to the CSV writer: the export's file set-up for
// user functions that write their own CSV files (a new file with the
// byte-order mark, a new path in the temporary folder, saving), and the
// writer's own row and field operations as described methods.
#include <string>

#include "Platform/CSV/CSVStreamWriter.h"

template <class T> class VXClassDeclaration;

struct CSVStreamWriterVXFPlugins {
  /// "Save CSV": ends the last row and closes the file, which then takes
  /// its path (`writer` is the receiver); a failure is logged, and the
  /// path keeps what it held.
  static void saveCsv(CSVStreamWriter* writer);

  /// The described methods.
  static void declareRuntimeFace(VXClassDeclaration<CSVStreamWriter>& d);
};
