#include "Platform/CSV/CSVStreamWriter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Foundation/NSError.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

/// Whether a cell holds a double quote, CR, LF or the delimiter (one byte),
/// so that it must be quoted.
bool holdsSpecialByte(std::string_view field, char delimiter) {
  const char* at = field.data();
  const char* const end = at + field.size();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                separator = _mm_set1_epi8(delimiter);
  const auto hits = [&](const char* sixteen) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, cr)),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, separator)))));
  };
  for (; end - at >= 16; at += 16)
    if (hits(at) != 0) return true;
  if (at == end) return false;
  // The rest (most cells are shorter than 16 bytes), copied into 16 bytes;
  // only its own bytes count.
  const auto rest = static_cast<size_t>(end - at);
  char padded[16] = {};
  std::memcpy(padded, at, rest);
  return (hits(padded) & ((1U << rest) - 1)) != 0;
#else
  for (; at < end; ++at)
    if (*at == '"' || *at == '\r' || *at == '\n' || *at == delimiter) return true;
  return false;
#endif
}

}  // namespace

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
  bool needsQuotes = quoted || holdsSpecialByte(field, single);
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
  if (delimiter_.size() != 1) {
    for (size_t column = 0; column < cells.size(); ++column) appendField(cells[column], quote && quote(column));
    return send(error);
  }
  // The row is written in place, into room for its longest form: every
  // cell quoted with each byte doubled, and its delimiter.
  size_t most = 0;
  for (const std::string_view cell : cells) most += 2 * cell.size() + 3;
  const size_t start = pending_.size();
  pending_.resize(start + most);
  char* const first = pending_.data();
  char* out = first + start;
  const char delimiter = delimiter_[0];
  size_t fields = fieldsInRow_;  // a local: the bytes written could alias a member
  const auto put = [&](std::string_view cell, bool quoted) {
    if (fields++ > 0) *out++ = delimiter;
    if (cell.empty() && !quoted) return;  // most cells of an export
    if (!quoted && !holdsSpecialByte(cell, delimiter)) {
      std::memcpy(out, cell.data(), cell.size());
      out += cell.size();
      return;
    }
    *out++ = '"';
    for (const char c : cell) {
      if (c == '"') *out++ = '"';
      *out++ = c;
    }
    *out++ = '"';
  };
  if (quote)
    for (size_t column = 0; column < cells.size(); ++column) put(cells[column], quote(column));
  else
    for (const std::string_view cell : cells) put(cell, false);
  fieldsInRow_ = fields;
  if (!cells.empty()) rowOpen_ = true;
  pending_.resize(static_cast<size_t>(out - first));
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
