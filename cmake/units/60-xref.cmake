qv_unit(NAME qv_xref SOURCES document/ZerazoPDFLibraryXRef.cpp document/ZerazoPDFLibraryRebuild.cpp
  DEPS qv_filters qv_structure qv_lists qv_extra)
qv_tests(NAME xref SUBSYSTEM document SOURCES tests/XRefReaderTest.cpp tests/RepairScannerTest.cpp
  DEPS qv_xref ZLIB::ZLIB)
qv_bench(NAME xref GBENCH SOURCES bench/XRefBench.cpp DEPS qv_xref ZLIB::ZLIB)
