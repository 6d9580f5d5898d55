qv_unit(NAME qv_digest SOURCES objects/ZerazoPDFLibraryDigest.cpp DEPS qv_platform)
