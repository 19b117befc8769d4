/*
 * Registers the runtime selectors that take an application argument on four lower classes. Each
 * declareRuntimeFace adds a captureless lambda, which the unary plus turns into a plain function
 * pointer. The lambda gets the receiver, or only the arguments for the class method, and forwards
 * them to the class's C++ initialiser or static helper. The init lambdas hand back whatever the
 * initialiser returns.
 */
#include "VXFCore/Models/VXApplication/ApplicationArgumentMethods.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

void ArchivedMergedVXObjectsIndexerApplicationMethods::declareRuntimeFace(
    objc::ClassDeclaration<ArchivedMergedVXObjectsIndexer>& d) {
  // The lambda's first parameter is the object the runtime sends the message to.
  d.method(
      "initWithApplication:", +[](ArchivedMergedVXObjectsIndexer* self, Ref<VXApplication> application) {
        return self->initWithApplication(application);
      });
}

void CustomFontsHelperApplicationMethods::declareRuntimeFace(objc::ClassDeclaration<CustomFontsHelper>& d) {
  d.method(
      "initWithApplication:fileManager:",
      +[](CustomFontsHelper* self, Ref<VXApplication> application, Ref<NSFileManager> fileManager) {
        // The file manager is moved into the call because the lambda holds its own copy of the
        // reference; the application is passed as received.
        return self->initWithApplication(application, std::move(fileManager));
      });
  d.method(
      "initWithJsonDictionary:application:fileManager:",
      +[](CustomFontsHelper* self, Ref<NSDictionary> jsonDictionary, Ref<VXApplication> application,
          Ref<NSFileManager> fileManager) {
        return self->initWithJsonDictionary(jsonDictionary, application, std::move(fileManager));
      });
}

void VXTagsManagerApplicationMethods::declareRuntimeFace(objc::ClassDeclaration<VXTagsManager>& d) {
  d.method(
      "initWithApplication:fileManager:",
      +[](VXTagsManager* self, Ref<VXApplication> application, Ref<NSFileManager> fileManager) {
        return self->initWithApplication(application, std::move(fileManager));
      });
}

void VXImageAssetApplicationMethods::declareRuntimeFace(VXClassDeclaration<VXImageAsset>& d) {
  // Without an asset, application or file manager there is no image.
  d.classMethod(
      "getUIImageForVXImageAsset:inApplication:fileManager:",
      +[](Ref<VXImageAsset> asset, Ref<VXApplication> application, Ref<NSFileManager> fileManager) -> Ref<UIImage> {
        if (!asset || !application || !fileManager) return nullptr;
        // Dereferenced only after the check above has ruled out none for each of the three.
        return VXImageAsset::getUIImage(*asset, *application, *fileManager);
      });
}
