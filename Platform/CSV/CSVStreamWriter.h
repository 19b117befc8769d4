#pragma once
// A CSV writer over an output stream (RFC 4180): cells separated by the
// delimiter, rows ended by the line ending; a cell is quoted when asked,
// and always when it holds the delimiter, a double quote, CR or LF (quotes
// inside are doubled), so every cell reads back whole.
//
// Rows: beginRow() ends the row written before (if any); finish() ends the
// last row and closes the stream; abandon() closes it keeping nothing (on
// a stream written atomically, no file appears). Creating the writer opens its stream,
// so the caller may write bytes to it at once (a byte-order mark).
//
// Runtime: "CSVStreamWriter" with outputStream, beginRow,
// writeField:quoted:, and the class's own readers of the stream state.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSOutputStream.h"

class NSError;

enum class CSVLineEnding { CRLF, LF };

class CSVStreamWriter : public NSObject {
  VX_OBJECT(CSVStreamWriter, NSObject)
 public:
  /// Says, by column index, whether a cell must be quoted.
  using QuotePredicate = std::function<bool(size_t column)>;

  CSVStreamWriter() = default;

  /// A writer on the stream, which it opens. None, with the stream's
  /// error, when the stream cannot be opened.
  static Ref<CSVStreamWriter> writerWithOutputStream(Ref<NSOutputStream> stream, std::string delimiter,
                                                     CSVLineEnding lineEnding, Ref<NSError>* error = nullptr);

  const Ref<NSOutputStream>& outputStream() const { return stream_; }

  void beginRow();
  /// Writes the cells as the row's next fields. False, with the stream's
  /// error, once writing failed.
  bool writeRow(const std::vector<std::string_view>& cells, const QuotePredicate& quote, Ref<NSError>* error = nullptr);
  bool writeField(std::string_view field, bool quoted, Ref<NSError>* error = nullptr);
  /// Ends the last row and closes the stream; false with the error when
  /// anything written could not be stored.
  bool finish(Ref<NSError>* error = nullptr);
  /// Ends the writer without its file: drops what is pending and discards
  /// the stream.
  void abandon();

  static void declareRuntimeFace(objc::ClassDeclaration<CSVStreamWriter>& d);

 private:
  void appendField(std::string_view field, bool quoted);
  bool send(Ref<NSError>* error);

  Ref<NSOutputStream> stream_;
  std::string delimiter_ = ",";
  std::string lineEnding_ = "\r\n";
  std::string pending_;
  bool rowOpen_ = false;
  size_t fieldsInRow_ = 0;
};
