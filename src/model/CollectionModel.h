#pragma once
// The object model of a collection: the entities App, Category and Tag, their attributes in
// declaration order, the four many-to-many relationships (Category.apps ordered) and the
// identity of collection files (object URIs x-mavu://<store-uuid>/<Entity>/p<n>).
#include <memory>

namespace platform {
class ManagedObjectModel;
}

namespace CollectionModel {

// Built once; shared by every collection's context.
std::shared_ptr<const platform::ManagedObjectModel> shared();

} // namespace CollectionModel
