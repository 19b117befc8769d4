#pragma once
// The messaging service of one project: which device tokens are on which
// topic, and each device's inbox of messages sent to it. Kept in the
// project's database file beside the tree, in tables of their own:
//
//   messaging_topics(topic, token)           primary key (topic, token)
//   messaging_inbox(id, token, payload, created, delivered)
//
// A topic is a full topic name ("<application unique id>_news"); a token a
// device's registration token. An inbox row is one message for one token:
// `payload` is the JSON text of the remote notification's user info as the
// device reads it ({"aps": {"alert": {"title", "body"}, "badge"?}, custom
// keys...}), `created` milliseconds since 1970, `delivered` whether the
// device has taken it. Rows are numbered in the order they were written.
//
// Rows are appended inside a write's transaction of the store's thread
// (EmbeddedDatabase::InTransaction), so that a send writes all its rows or
// none. Every commit gives the database's write-ahead log a new time, which
// is how every process sharing the file learns of it (DatabaseFileWatcher):
// watch() uses that signal to tell a device of rows appended for its token,
// whichever process wrote them.
//
// The main-thread calls are answered later on the main loop (writes) or at
// once from this unit's own read connection (reads).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EmbeddedDatabase;
class DatabaseFileWatcher;
class DatabaseStore;
struct sqlite3;

class MessagingInbox {
 public:
  struct Row {
    int64_t id = 0;
    std::string token;
    /// JSON text of the notification's user info.
    std::string payload;
    /// Milliseconds since 1970.
    int64_t created = 0;
    bool delivered = false;
  };
  /// Runs on the main loop: none when the write is durable, else why not.
  using Done = std::function<void(std::optional<std::string> error)>;
  using Handle = uint64_t;

  /// Longest topic name, in bytes.
  static constexpr size_t MaxTopicBytes = 900;
  /// A token: 1 to 255 of [A-Za-z0-9_:-].
  static bool isValidToken(std::string_view token);
  /// A topic: 1 to MaxTopicBytes bytes of UTF-8, no control character.
  static bool isValidTopic(std::string_view topic);

  /// The messaging service of the embedded store's project (one per store,
  /// made on first ask, its tables made when missing); none, with the
  /// reason in `error`, when the file cannot be used.
  static std::shared_ptr<MessagingInbox> of(const std::shared_ptr<EmbeddedDatabase>& database,
                                            std::string* error = nullptr);
  ~MessagingInbox();
  MessagingInbox(const MessagingInbox&) = delete;
  MessagingInbox& operator=(const MessagingInbox&) = delete;

  // Inside a write's transaction, on the store's thread. Each makes the
  // tables when the file has none yet; a bad token or topic throws (and so
  // fails the write).

  /// Appends one row; answers its id.
  static int64_t append(DatabaseStore& store, const std::string& token, const std::string& payload, int64_t created);
  /// Appends one row per token, in order, with the same payload; any bad
  /// token throws before a row is written.
  static void appendToEach(DatabaseStore& store, const std::vector<std::string>& tokens, const std::string& payload,
                           int64_t created);
  /// The tokens on a topic, sorted.
  static std::vector<std::string> tokensOfTopic(DatabaseStore& store, const std::string& topic);

  // Main thread.

  /// Puts a token on a topic, or takes it off; a bad token or topic
  /// completes with an error and writes nothing.
  void subscribe(const std::string& token, const std::string& topic, Done done = {});
  void unsubscribe(const std::string& token, const std::string& topic, Done done = {});
  /// The tokens on a topic, sorted, as committed now.
  std::vector<std::string> tokensOfTopic(const std::string& topic);
  /// The token's rows not delivered yet, oldest first.
  std::vector<Row> pending(const std::string& token);
  /// Every row of a token, oldest first (delivered ones too).
  std::vector<Row> rows(const std::string& token);
  /// Marks rows delivered.
  void markDelivered(std::vector<int64_t> ids, Done done = {});

  /// Calls `appended` on the main loop, later, whenever rows not delivered
  /// yet were appended for the token since it last looked (by this process
  /// or another), and once soon after the call when some are pending
  /// already. Nothing reaches it after unwatch() returned.
  Handle watch(const std::string& token, std::function<void()> appended);
  void unwatch(Handle handle);
  /// Looks for appended rows now, as a change of the file would make it.
  void checkNow();

 private:
  MessagingInbox(const std::shared_ptr<EmbeddedDatabase>& database, sqlite3* db);
  struct Watch {
    std::string token;
    std::function<void()> appended;
    int64_t lastSeen = -1;
  };
  /// Asks the main loop to look once (coalesced); from the watcher's thread.
  void askCheck();
  void check();
  int64_t latestPending(const std::string& token);
  void writeTopic(const std::string& token, const std::string& topic, bool on, Done done);

  std::weak_ptr<EmbeddedDatabase> database_;
  sqlite3* db_;  // this unit's own connection to the file: reads, main thread
  std::map<Handle, Watch> watches_;
  Handle nextHandle_ = 1;
  std::unique_ptr<DatabaseFileWatcher> fileWatcher_;
  bool pollScheduled_ = false;
  std::shared_ptr<std::mutex> checkMutex_ = std::make_shared<std::mutex>();
  std::shared_ptr<bool> checkAsked_ = std::make_shared<bool>(false);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
