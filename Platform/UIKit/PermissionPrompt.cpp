#include "Platform/UIKit/PermissionPrompt.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/FileWriteReports.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIWindow.h"

namespace fs = std::filesystem;

namespace {

std::string answerFile(std::string_view service) {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Library" / "Privacy" / service).string();
}

/// The answers the data folder could not take, by file: each holds for the
/// rest of the run, as the person gave it. And the files that held no
/// answer, with the reason told, so that it is told once.
struct KeptAnswers {
  std::mutex mutex;
  std::map<std::string, std::string> byFile;
  std::map<std::string, std::string> unreadable;
};

KeptAnswers& keptAnswers() {
  static KeptAnswers kept;
  return kept;
}

/// The word of the answer's file: its first, as a stream reads it; empty
/// when there is no file. None, with `why`, when what is there is no
/// answer: no regular file (never opened, so a named pipe cannot block),
/// longer than any answer, or unreadable.
std::optional<std::string> readAnswer(const std::string& path, std::string& why) {
  std::error_code error;
  if (fs::status(path, error).type() == fs::file_type::not_found) return std::string();
  std::optional<std::string> text = OutsideFile::contents(path, OutsideFile::MaxPermissionAnswerBytes, why);
  if (!text) return std::nullopt;
  std::string word;
  std::istringstream(*text) >> word;
  return word;
}

/// Puts the word in the answer's file; answers why it could not.
std::optional<std::string> writeAnswer(const std::string& path, std::string_view word) {
  auto files = NSFileManager::defaultManager();
  Ref<NSError> error;
  if (word.empty()) {
    if (!files->fileExistsAtPath(path) || files->removeItemAtPath(path, &error)) return std::nullopt;
    return error->localizedDescription();
  }
  if (!files->createDirectoryAtPath(fs::path(path).parent_path().string(), true, &error))
    return error->localizedDescription();
  AtomicFileWriter file(path);
  if (file.open(0600) && file.write(std::string(word) + "\n") && file.commit()) return std::nullopt;
  return "Writing \"" + path + "\" failed: " + std::strerror(file.error());
}

}  // namespace

namespace PermissionPrompt {

Ref<UIViewController> topScreen() {
  auto window = UIWindow::keyWindow();
  Ref<UIViewController> top = window ? window->rootViewController() : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

void present(const Ref<UIViewController>& over, const std::string& title, const std::string& message,
             const std::string& deny, const std::string& allow, std::function<void(bool granted)> answer) {
  auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
  alert->addAction(UIAlertAction::actionWithTitle(deny, UIAlertActionStyleCancel,
                                                  [answer](const Ref<UIAlertAction>&) { answer(false); }));
  alert->addAction(UIAlertAction::actionWithTitle(allow, UIAlertActionStyleDefault,
                                                  [answer](const Ref<UIAlertAction>&) { answer(true); }));
  over->presentViewController(alert, false, nullptr);
}

std::string storedAnswer(std::string_view service) {
  const std::string path = answerFile(service);
  auto& kept = keptAnswers();
  {
    std::lock_guard lock(kept.mutex);
    if (auto found = kept.byFile.find(path); found != kept.byFile.end()) return found->second;
  }
  std::string why;
  if (std::optional<std::string> word = readAnswer(path, why)) {
    std::lock_guard lock(kept.mutex);
    kept.unreadable.erase(path);
    return *word;
  }
  bool tell;
  {
    std::lock_guard lock(kept.mutex);
    std::string& told = kept.unreadable[path];
    tell = told != why;
    told = why;
  }
  if (tell)
    std::fprintf(stderr,
                 "permissions: cannot read the answer to the %s permission in %s: %s; it counts as no answer, and the "
                 "app asks again\n",
                 std::string(service).c_str(), path.c_str(), why.c_str());
  return "";
}

void storeAnswer(std::string_view service, std::string_view word) {
  const std::string path = answerFile(service);
  const std::optional<std::string> failure = writeAnswer(path, word);
  {
    auto& kept = keptAnswers();
    std::lock_guard lock(kept.mutex);
    if (failure) kept.byFile.insert_or_assign(path, std::string(word));
    else kept.byFile.erase(path);
  }
  if (failure)
    FileWriteReports::failed("the answer to the " + std::string(service) + " permission (" +
                             (word.empty() ? std::string("not determined") : std::string(word)) +
                             ") could not be stored: " + *failure + "; it holds until the app ends");
}

}  // namespace PermissionPrompt
