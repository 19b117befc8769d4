#pragma once
// A prepared statement of the project's SQLite file, finalized when it
// goes; failures throw std::runtime_error headed by the owner's name
// ("accounts: ...", "messaging: ..."). For the tables kept beside the
// database's own: the accounts and the messaging service.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql, const char* owner) : db_(db), owner_(owner) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
  }
  ~SqliteStatement() { sqlite3_finalize(statement_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bind(int index, const std::string& text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SqliteStatement& bind(int index, double number) {
    sqlite3_bind_double(statement_, index, number);
    return *this;
  }
  SqliteStatement& bind(int index, int64_t number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
  }
  /// Whether a row came.
  bool step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(sqlite3_errmsg(db_));
  }
  /// The column's text, whole (NUL bytes included); empty for null.
  std::string text(int column) {
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
  }
  int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
  sqlite3_stmt* raw() { return statement_; }
  /// Ready to bind and step again.
  void reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  /// Runs statements that answer no rows.
  static void exec(sqlite3* db, const char* sql, const char* owner) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "unknown error";
      sqlite3_free(message);
      throw std::runtime_error(std::string(owner) + ": " + text);
    }
  }

 private:
  [[noreturn]] void fail(const char* message) const { throw std::runtime_error(std::string(owner_) + ": " + message); }

  sqlite3* db_;
  const char* owner_;
  sqlite3_stmt* statement_ = nullptr;
};
