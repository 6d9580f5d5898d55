qv_unit(NAME qv_engine SOURCES document/ZerazoPDFLibrary1115.cpp
  DEPS qv_document qv_files qv_lists qv_platform)
