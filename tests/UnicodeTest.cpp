#include <gtest/gtest.h>

#include "objects/ZerazoPDFLibraryUnicode.h"
