qv_unit(NAME qv_unicode SOURCES
  objects/ZerazoPDFLibraryUnicode.cpp
  objects/ZerazoPDFLibraryEncoding.cpp
  objects/ExtraUnicode.cpp
  DEPS qv_platform)
qv_tests(NAME unicode SUBSYSTEM objects
  SOURCES tests/UnicodeTest.cpp tests/EncodingTest.cpp
  DEPS qv_unicode)
qv_bench(NAME unicode SOURCES bench/unicode.cpp DEPS qv_unicode)
