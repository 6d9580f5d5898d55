qv_unit(NAME qv_flate SOURCES objects/ZerazoPDFLibraryFlate.cpp DEPS qv_platform ZLIB::ZLIB)
qv_tests(NAME flate SUBSYSTEM objects SOURCES tests/FlateTest.cpp DEPS qv_flate ZLIB::ZLIB)
qv_bench(NAME flate GBENCH SOURCES bench/FlateBench.cpp DEPS qv_flate ZLIB::ZLIB)
