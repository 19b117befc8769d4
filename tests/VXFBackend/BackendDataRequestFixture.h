#pragma once
// A fixture for tests of the backend data request and its archive: a
// current application whose backend models archive holds "Item" (text
// "title", number "Age", image "photo", one "Person" as "owner", a list of
// "Person" as "tags") and "Person" (text "label"), a screen, and a log that
// keeps what is written.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendDataRequestFixture {

class BackendDataRequestTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  BackendDataRequestTest() {
    app = application(std::nullopt);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    field(person, "label", VXVariable::variableWithClass(NSString::staticClass()));
    title = field(item, "title", VXVariable::variableWithClass(NSString::staticClass()));
    field(item, "Age", VXVariable::variableWithClass(NSNumber::staticClass()));
    field(item, "photo", VXVariable::variableWithClass(VXBackendImage::staticClass()));
    field(item, "owner", VXVariable::variableWithVxObjectUniqueId(person->uniqueId()));
    field(item, "tags", VXVariable::arrayVariableOfVXObjectUniqueId(person->uniqueId()));
    archive->setBackendModel(item);
    archive->setBackendModel(person);
    VXApplication::setCurrent(app);
  }
  ~BackendDataRequestTest() override { VXApplication::setCurrent(nullptr); }

  static std::string field(const Ref<VXBackendModel>& model, const std::string& name, Ref<VXVariable> variable) {
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable->uniqueId();
  }
  std::string createdAtOf(const Ref<VXBackendModel>& model) const {
    return model->getVariableWithName("createdAt")->uniqueId();
  }
  static Ref<NSDictionary> parse(const std::string& json) {
    return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(json));
  }
  static std::string jsonText(const id& object) {
    return object ? NSJSONSerialization::dataWithJSONObject(object).value_or("(not JSON)") : "(none)";
  }

  Ref<VXApplication> app;
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> item = VXBackendModel::backendModel();
  Ref<VXBackendModel> person = VXBackendModel::backendModel();
  std::string title;
  Ref<VXViewController> screen = VXViewController::screen();
};

}  // namespace BackendDataRequestFixture
