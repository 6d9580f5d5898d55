qv_unit(NAME qv_filters SOURCES
  objects/ZerazoPDFLibraryLZW.cpp
  objects/ZerazoPDFLibraryAscii85.cpp
  DEPS qv_platform)
qv_tests(NAME filters SUBSYSTEM objects
  SOURCES tests/LZWTest.cpp tests/Ascii85Test.cpp
  DEPS qv_filters)
