#pragma once
// The application's tags (VXTag), kept as JSON under their unique ids.
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"
#include "VXFCore/Models/Tags/VXTag.h"

class ArchivedVXTagsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT(ArchivedVXTagsIndexer, ArchivedGeneralObjectsIndexer)
 public:
  ArchivedVXTagsIndexer() = default;

  /// Stores the tag's text under its unique id.
  virtual void setTag(const Ref<VXTag>& vxTag);
  /// A new tag built from the text under the unique id; none without a text
  /// or when it is not a tag.
  virtual Ref<VXTag> getTagWithUniqueId(std::string_view uniqueId) const;
  /// Removes the tag from every object that carries it (through the current
  /// application's tags manager, which must exist), then deletes its text.
  virtual void deleteTag(const VXTag& vxTag);
};
