qv_unit(NAME qv_flate SOURCES objects/ZerazoPDFLibraryFlate.cpp DEPS qv_platform ZLIB::ZLIB)
qv_tests(NAME flate SUBSYSTEM objects SOURCES tests/FlateTest.cpp DEPS qv_flate ZLIB::ZLIB)

if(QV_BUILD_BENCH AND NOT CMAKE_CROSSCOMPILING)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    qv_bench(NAME flate SOURCES bench/FlateBench.cpp DEPS qv_flate ZLIB::ZLIB benchmark::benchmark)
  endif()
endif()
