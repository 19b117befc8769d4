#include "Platform/CSV/CSVStreamWriter.h"

#include <algorithm>

#include "Platform/Foundation/NSError.h"
#include "Platform/Runtime/ClassDeclaration.h"

Ref<CSVStreamWriter> CSVStreamWriter::writerWithOutputStream(Ref<NSOutputStream> stream, std::string delimiter,
                                                             CSVLineEnding lineEnding, Ref<NSError>* error) {
  stream->open();
  if (stream->streamStatus() != NSStreamStatusOpen) {
    if (error) *error = stream->streamError();
    return nullptr;
  }
  auto writer = std::make_shared<CSVStreamWriter>();
  writer->stream_ = std::move(stream);
  writer->delimiter_ = std::move(delimiter);
  writer->lineEnding_ = lineEnding == CSVLineEnding::CRLF ? "\r\n" : "\n";
  return writer;
}

void CSVStreamWriter::beginRow() {
  if (rowOpen_) pending_ += lineEnding_;
  rowOpen_ = true;
  fieldsInRow_ = 0;
}

void CSVStreamWriter::appendField(std::string_view field, bool quoted) {
  // A delimiter of one character is appended and looked for as a
  // character (find_first_of would look each byte up with a call).
  const char single = delimiter_.size() == 1 ? delimiter_[0] : '"';
  if (fieldsInRow_++ > 0) {
    if (delimiter_.size() == 1) pending_.push_back(single);
    else pending_ += delimiter_;
  }
  rowOpen_ = true;
  if (field.empty() && !quoted) return;  // most cells of an export
  bool needsQuotes = quoted || std::any_of(field.begin(), field.end(), [single](char c) {
                       return c == '"' || c == '\r' || c == '\n' || c == single;
                     });
  if (!needsQuotes && delimiter_.size() > 1) needsQuotes = field.find(delimiter_) != std::string_view::npos;
  if (!needsQuotes) {
    pending_ += field;
    return;
  }
  pending_ += '"';
  for (char c : field) {
    if (c == '"') pending_ += '"';
    pending_ += c;
  }
  pending_ += '"';
}

bool CSVStreamWriter::send(Ref<NSError>* error) {
  if (stream_->write(pending_) < 0) {
    pending_.clear();
    if (error) *error = stream_->streamError();
    return false;
  }
  pending_.clear();
  return true;
}

bool CSVStreamWriter::writeRow(const std::vector<std::string_view>& cells, const QuotePredicate& quote,
                               Ref<NSError>* error) {
  for (size_t column = 0; column < cells.size(); ++column) appendField(cells[column], quote && quote(column));
  return send(error);
}

bool CSVStreamWriter::writeField(std::string_view field, bool quoted, Ref<NSError>* error) {
  appendField(field, quoted);
  return send(error);
}

bool CSVStreamWriter::finish(Ref<NSError>* error) {
  if (rowOpen_) pending_ += lineEnding_;
  rowOpen_ = false;
  const bool sent = send(error);
  stream_->close();
  if (sent && stream_->streamError()) {
    if (error) *error = stream_->streamError();
    return false;
  }
  return sent;
}

void CSVStreamWriter::abandon() {
  pending_.clear();
  rowOpen_ = false;
  stream_->discard();
}

void CSVStreamWriter::declareRuntimeFace(objc::ClassDeclaration<CSVStreamWriter>& d) {
  using W = CSVStreamWriter;
  d.method("outputStream", &W::outputStream);
  d.method("beginRow", &W::beginRow);
  // A failed write shows in the stream's error, as the platform's writer reports it.
  d.method(
      "writeField:quoted:", +[](W* writer, std::string field, bool quoted) { writer->writeField(field, quoted); });
}
