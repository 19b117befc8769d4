#include "Platform/Firebase/Functions/ProcessChildren.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>

namespace {

// Reads a decimal number from `text` up to `end`; answers where it stopped.
const char* childrenNumber(const char* text, const char* end, long& number) {
  number = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) number = number * 10 + (*text - '0');
  return text;
}

// Whether a directory entry's name is a number, which it answers in `number`.
bool childrenEntryNumber(const dirent64& entry, long& number) {
  const char* name = entry.d_name;
  const char* end = name;
  while (*end) ++end;
  return end != name && childrenNumber(name, end, number) == end;
}

// Reads the file `path` of the folder `at` into `text`; answers its length,
// or -1 when it cannot be opened.
ssize_t childrenReadFile(int at, const char* path, char* text, size_t capacity) {
  const int file = ::openat(at, path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  size_t length = 0;
  for (ssize_t n; length < capacity && (n = ::read(file, text + length, capacity - length)) != 0;) {
    if (n > 0) length += static_cast<size_t>(n);
    else if (errno != EINTR) break;
  }
  ::close(file);
  return static_cast<ssize_t>(length);
}

// Writes "DIRECTORY/FILE" into `path`, which holds 64 bytes.
void childrenPath(char* path, const char* directory, const char* file) {
  size_t at = 0;
  for (const char* c = directory; *c && at < 40; ++c) path[at++] = *c;
  path[at++] = '/';
  for (const char* c = file; *c && at < 63; ++c) path[at++] = *c;
  path[at] = '\0';
}

// The children of each thread of the process `parent`, from the kernel's
// lists; false when there are none to read (a kernel without them, or a
// process that is gone).
bool childrenOfThreads(pid_t parent, pid_t* children, size_t capacity, size_t& count) {
  char folder[64];
  std::snprintf(folder, sizeof folder, "/proc/%d/task", static_cast<int>(parent));
  const int tasks = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return false;
  bool listed = false;
  char entries[4096];
  for (ssize_t n; count < capacity && (n = ::getdents64(tasks, entries, sizeof entries)) > 0;) {
    for (ssize_t offset = 0; offset < n && count < capacity;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      long thread = 0;
      if (!childrenEntryNumber(*entry, thread)) continue;
      char path[64];
      childrenPath(path, entry->d_name, "children");
      char text[16384];
      const ssize_t length = childrenReadFile(tasks, path, text, sizeof text);
      if (length < 0) continue;  // a thread that ended meanwhile, or no list
      listed = true;
      // "PID PID ... ": a number not followed by its blank was cut off.
      for (const char *at = text, *end = text + length; at < end && count < capacity;) {
        long pid = 0;
        const char* stop = childrenNumber(at, end, pid);
        if (stop == at || stop == end || *stop != ' ') break;
        children[count++] = static_cast<pid_t>(pid);
        at = stop + 1;
      }
    }
  }
  ::close(tasks);
  return listed;
}

// Field `field` (counted from 1; 3 or later) of the process's "stat" file
// `path` in the folder `at`: "PID (COMMAND) STATE PARENT ...", the command
// possibly holding blanks and parentheses. False when it cannot be read.
bool childrenStatField(int at, const char* path, int field, unsigned long long& number) {
  char stat[1024];
  const ssize_t length = childrenReadFile(at, path, stat, sizeof stat);
  const char* end = stat + (length > 0 ? length : 0);
  const char* text = nullptr;  // past the command's closing parenthesis
  for (const char* c = stat; c < end; ++c)
    if (*c == ')') text = c + 1;
  // Each field is headed by its blank.
  for (int i = 3; text && i <= field; ++i) {
    if (text >= end || *text != ' ') return false;
    ++text;
    if (i < field)
      while (text < end && *text != ' ') ++text;
  }
  if (!text || text >= end || *text < '0' || *text > '9') return false;
  number = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) number = number * 10 + static_cast<unsigned>(*text - '0');
  return true;
}

// The children of the process `parent`, from the parent of every process
// in /proc.
void childrenOfParents(pid_t parent, pid_t* children, size_t capacity, size_t& count) {
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  char entries[16384];
  for (ssize_t n; count < capacity && (n = ::getdents64(proc, entries, sizeof entries)) > 0;) {
    for (ssize_t offset = 0; offset < n && count < capacity;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      long pid = 0;
      if (!childrenEntryNumber(*entry, pid)) continue;
      char path[64];
      childrenPath(path, entry->d_name, "stat");
      unsigned long long its = 0;
      if (childrenStatField(proc, path, 4, its) && its == static_cast<unsigned long long>(parent))
        children[count++] = static_cast<pid_t>(pid);
    }
  }
  ::close(proc);
}

void childrenReap(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace

size_t ProcessChildren::list(pid_t* children, size_t capacity) { return listOf(::getpid(), children, capacity); }

size_t ProcessChildren::listOf(pid_t parent, pid_t* children, size_t capacity) {
  size_t count = 0;
  if (parent > 0 && !childrenOfThreads(parent, children, capacity, count))
    childrenOfParents(parent, children, capacity, count);
  return count;
}

bool ProcessChildren::startTicks(pid_t pid, unsigned long long& ticks) {
  char path[64];
  return pid > 0 && std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid)) > 0 &&
         childrenStatField(AT_FDCWD, path, 22, ticks);
}

bool ProcessChildren::state(pid_t pid, char& letter) {
  char path[64];
  if (pid <= 0 || std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid)) <= 0) return false;
  // "PID (COMMAND) STATE ...": the state follows the command's last ')'.
  char stat[1024];
  const ssize_t length = childrenReadFile(AT_FDCWD, path, stat, sizeof stat);
  const char* end = stat + (length > 0 ? length : 0);
  const char* closing = nullptr;
  for (const char* c = stat; c < end; ++c)
    if (*c == ')') closing = c;
  if (!closing || end - closing < 3 || closing[1] != ' ') return false;
  letter = closing[2];
  return true;
}

bool ProcessChildren::scheduled(pid_t pid, Scheduled& times) {
  char path[64];
  if (pid <= 0 || std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid)) <= 0) return false;
  // "RUNNING WAITING SLICES": nanoseconds on a processor, and waiting for one.
  char text[128];
  const ssize_t length = childrenReadFile(AT_FDCWD, path, text, sizeof text);
  const char* end = text + (length > 0 ? length : 0);
  long running = 0, waiting = 0;
  const char* at = childrenNumber(text, end, running);
  if (at == text || at == end || *at != ' ') return false;
  if (childrenNumber(at + 1, end, waiting) == at + 1) return false;
  times.running = static_cast<unsigned long long>(running);
  times.waiting = static_cast<unsigned long long>(waiting);
  return true;
}

void ProcessChildren::endAll(Spared spared, void* context) {
  for (;;) {
    pid_t children[1024];
    const size_t count = list(children, std::size(children));
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
      if ((spared && spared(children[i], context)) || ::kill(children[i], SIGKILL) != 0) continue;
      childrenReap(children[i]);
      ended = true;
    }
    if (spared) {
      if (!ended) return;
      continue;
    }
    const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
    if (reaped < 0 && errno == ECHILD) return;  // none left
    if (!ended && reaped == 0) return;          // left: they cannot be found or signalled
  }
}
