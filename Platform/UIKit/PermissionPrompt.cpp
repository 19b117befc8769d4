#include "Platform/UIKit/PermissionPrompt.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/FileWriteReports.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIWindow.h"

namespace fs = std::filesystem;

namespace {

std::string answerFile(std::string_view service) {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Library" / "Privacy" / service).string();
}

/// The answers the data folder could not take, by file: each holds for the
/// rest of the run, as the person gave it.
struct KeptAnswers {
  std::mutex mutex;
  std::map<std::string, std::string> byFile;
};

KeptAnswers& keptAnswers() {
  static KeptAnswers kept;
  return kept;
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
  {
    auto& kept = keptAnswers();
    std::lock_guard lock(kept.mutex);
    if (auto found = kept.byFile.find(path); found != kept.byFile.end()) return found->second;
  }
  std::ifstream file(path);
  std::string word;
  file >> word;
  return word;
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
