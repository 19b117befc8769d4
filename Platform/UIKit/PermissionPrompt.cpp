#include "Platform/UIKit/PermissionPrompt.h"

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIWindow.h"

namespace fs = std::filesystem;

namespace {

std::string answerFile(std::string_view service) {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Library" / "Privacy" / service).string();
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
  std::ifstream file(answerFile(service));
  std::string word;
  file >> word;
  return word;
}

void storeAnswer(std::string_view service, std::string_view word) {
  const std::string path = answerFile(service);
  auto files = NSFileManager::defaultManager();
  if (word.empty()) {
    files->removeItemAtPath(path);
    return;
  }
  files->createDirectoryAtPath(fs::path(path).parent_path().string(), true);
  files->createFileAtPath(path, NSData::dataWithBytes(std::string(word) + "\n"));
}

}  // namespace PermissionPrompt
