// The helpers unit: byte-string, number and date routines, the list classes and
// the wide-path file stream. Each part has its own header; this one brings them
// together for callers that use several.
#pragma once

#include "objects/ExtraFiles.h"
#include "objects/ExtraLists.h"
#include "objects/ExtraStrings.h"
#include "objects/ExtraUnicode.h"
