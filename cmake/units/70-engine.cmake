qv_unit(NAME qv_engine SOURCES document/ZerazoPDFLibrary1115.cpp
  DEPS qv_document qv_files qv_lists qv_platform)
qv_tests(NAME engine SUBSYSTEM document SOURCES tests/EngineTest.cpp DEPS qv_engine)
qv_bench(NAME engine GBENCH SOURCES bench/EngineBench.cpp DEPS qv_engine)
