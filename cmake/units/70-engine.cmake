qv_unit(NAME qv_engine SOURCES document/ZerazoPDFLibrary1115.cpp
  DEPS qv_document qv_files qv_lists qv_platform)
qv_tests(NAME engine SUBSYSTEM document SOURCES tests/EngineTest.cpp DEPS qv_engine)
qv_bench(NAME engine GBENCH SOURCES bench/EngineBench.cpp DEPS qv_engine)
qv_bench(NAME hostile SOURCES bench/HostileBench.cpp DEPS qv_engine ZLIB::ZLIB)
if(TARGET bench_hostile)
  target_compile_definitions(bench_hostile PRIVATE QV_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
endif()
# The sweep over damaged fixtures: a program of its own, as it puts a
# counting allocator in place of the global one.
qv_tests(NAME sweep SUBSYSTEM sweep SOURCES tests/SweepTest.cpp DEPS qv_engine)
