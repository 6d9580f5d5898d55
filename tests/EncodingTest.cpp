#include <gtest/gtest.h>

#include "objects/ZerazoPDFLibraryEncoding.h"
