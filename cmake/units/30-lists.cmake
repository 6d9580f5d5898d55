qv_unit(NAME qv_lists SOURCES objects/ExtraLists.cpp DEPS qv_files qv_extra)
qv_tests(NAME lists SUBSYSTEM objects SOURCES tests/ListsTest.cpp DEPS qv_lists)
qv_bench(NAME lists GBENCH SOURCES bench/ListsBench.cpp DEPS qv_lists)
