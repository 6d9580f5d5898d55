#include <gtest/gtest.h>

#include "objects/ZerazoPDFLibraryStructure.h"
