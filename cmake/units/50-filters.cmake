qv_unit(NAME qv_filters SOURCES
  objects/ZerazoPDFLibraryLZW.cpp
  objects/ZerazoPDFLibraryAscii85.cpp
  objects/StructureFilters.cpp
  DEPS qv_structure qv_flate qv_unicode qv_extra)
qv_tests(NAME filters SUBSYSTEM objects
  SOURCES tests/LZWTest.cpp tests/Ascii85Test.cpp tests/FilterChainTest.cpp
  DEPS qv_filters)
if(NOT CMAKE_CROSSCOMPILING AND QV_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    qv_bench(NAME decoders SOURCES bench/DecodersBench.cpp DEPS qv_filters benchmark::benchmark)
  endif()
endif()
