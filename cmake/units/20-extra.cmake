qv_unit(NAME qv_extra SOURCES
  objects/ExtraStrings.cpp
  platform/Format.cpp
  DEPS qv_unicode qv_digest qv_platform)
qv_tests(NAME extra SUBSYSTEM objects
  SOURCES tests/ExtraStringsTest.cpp tests/FormatTest.cpp
  DEPS qv_extra)
qv_bench(NAME extra GBENCH SOURCES bench/ExtraStringsBench.cpp DEPS qv_extra)
