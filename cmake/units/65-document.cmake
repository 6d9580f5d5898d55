qv_unit(NAME qv_document SOURCES
  document/DocumentCore.cpp
  document/DocumentIndex.cpp
  document/DocumentIndObj.cpp
  document/DocumentScan.cpp
  document/DocumentSecurity.cpp
  document/DocumentDecrypt.cpp
  document/DocumentLoad.cpp
  document/DocumentInfo.cpp
  document/DocumentPages.cpp
  document/ZerazoPDFLibraryPageTree.cpp
  platform/Kit.cpp
  DEPS qv_ciphers qv_xref qv_filters qv_structure qv_lists qv_extra qv_files qv_unicode qv_digest qv_platform)
qv_tests(NAME document SUBSYSTEM document
  SOURCES tests/DocumentIndexTest.cpp tests/IndObjTest.cpp tests/WrittenFilesTest.cpp tests/DocumentLoadTest.cpp
    tests/ReadBudgetTest.cpp
  DEPS qv_document ZLIB::ZLIB)
qv_bench(NAME document GBENCH SOURCES bench/DocumentBench.cpp DEPS qv_document)
qv_tests(NAME pagetree SUBSYSTEM document SOURCES tests/PageTreeTest.cpp DEPS qv_document ZLIB::ZLIB)
qv_bench(NAME pagetree GBENCH SOURCES bench/PageTreeBench.cpp DEPS qv_document)
