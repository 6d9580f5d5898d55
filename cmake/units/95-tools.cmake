if(NOT CMAKE_CROSSCOMPILING)
  add_executable(qvinspect tools/QvInspect.cpp)
  target_link_libraries(qvinspect PRIVATE qv_xref qv_structure qv_extra)
endif()
