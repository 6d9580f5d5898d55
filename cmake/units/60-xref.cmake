qv_unit(NAME qv_xref SOURCES document/ZerazoPDFLibraryXRef.cpp document/ZerazoPDFLibraryRebuild.cpp
  DEPS $<TARGET_NAME_IF_EXISTS:qv_filters> qv_structure $<TARGET_NAME_IF_EXISTS:qv_lists> qv_extra)
qv_tests(NAME xref SUBSYSTEM document SOURCES tests/RepairScannerTest.cpp DEPS qv_xref)
