/*
 * Connects the tag archive to the general indexer's storage. Deleting a tag also strips it from
 * every object through the current application's tags manager. No runtime messages are declared
 * for tags.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"

#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"

void ArchivedVXTagsIndexer::setTag(const Ref<VXTag>& vxTag) { setObject(vxTag); }

Ref<VXTag> ArchivedVXTagsIndexer::getTagWithUniqueId(std::string_view uniqueId) const {
  return buildObjectOf<VXTag>(uniqueId, false);
}

// The order matters: the tag is removed from every object first and its text deleted last. Without
// a current application or a tags manager, the process stops before anything is deleted.
void ArchivedVXTagsIndexer::deleteTag(const VXTag& vxTag) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("Cannot delete tag " + vxTag.uniqueId() + " without a current application");
  if (!application->tagsManager()) fatalError("Cannot delete tag " + vxTag.uniqueId() + " without a tags manager");
  application->tagsManager()->deleteVXTagFromAllVXObjects(vxTag);
  deleteObject(vxTag);
}
