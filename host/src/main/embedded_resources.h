// The interface built into this executable (generated from app/dist at build time).
#ifndef ZELVANA_HOST_MAIN_EMBEDDED_RESOURCES_H_
#define ZELVANA_HOST_MAIN_EMBEDDED_RESOURCES_H_

#include "main/resource_table.h"

namespace zelvana::host {

const ResourceTable& EmbeddedResources();

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_EMBEDDED_RESOURCES_H_
