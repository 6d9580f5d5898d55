qv_tests(NAME parser SUBSYSTEM objects SOURCES tests/ParserTest.cpp DEPS qv_structure)
qv_bench(NAME parser GBENCH SOURCES bench/ParserBench.cpp DEPS qv_structure)
