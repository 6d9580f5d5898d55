qv_unit(NAME qv_engine SOURCES document/ZerazoPDFLibrary1115.cpp platform/Kit.cpp
  DEPS qv_files qv_lists qv_platform)
