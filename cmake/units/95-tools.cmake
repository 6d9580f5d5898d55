if(NOT CMAKE_CROSSCOMPILING)
  add_executable(qvscan tools/QvScan.cpp)
  target_link_libraries(qvscan PRIVATE qv_xref qv_structure qv_extra)
endif()
