qv_unit(NAME qv_lists SOURCES objects/ExtraLists.cpp DEPS qv_files qv_extra)
qv_tests(NAME lists SUBSYSTEM objects SOURCES tests/ListsTest.cpp DEPS qv_lists)

if(QV_BUILD_BENCH AND NOT CMAKE_CROSSCOMPILING)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    qv_bench(NAME lists SOURCES bench/ListsBench.cpp DEPS qv_lists benchmark::benchmark)
  endif()
endif()
