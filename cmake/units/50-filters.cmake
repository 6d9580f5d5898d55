qv_unit(NAME qv_filters SOURCES
  objects/ZerazoPDFLibraryLZW.cpp
  objects/ZerazoPDFLibraryAscii85.cpp
  objects/StructureFilters.cpp
  DEPS qv_structure qv_flate qv_unicode qv_extra)
qv_tests(NAME filters SUBSYSTEM objects
  SOURCES tests/LZWTest.cpp tests/Ascii85Test.cpp tests/FilterChainTest.cpp
  DEPS qv_filters)
qv_bench(NAME decoders GBENCH SOURCES bench/DecodersBench.cpp DEPS qv_filters)
