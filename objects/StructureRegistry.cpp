#include "objects/ZerazoPDFLibraryStructure.h"

namespace quorvane {

}  // namespace quorvane
