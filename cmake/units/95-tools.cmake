if(NOT CMAKE_CROSSCOMPILING)
  add_executable(qvscan tools/QvScan.cpp)
  target_link_libraries(qvscan PRIVATE qv_xref qv_structure qv_extra)
endif()

# qvinfo: the nine answers of the library for each file given, in a fixed
# form. It loads the library at run time; on ELF its RUNPATH names its own
# folder (and ../lib once installed), where dlopen then finds libQuorvane.so.
add_executable(qvinfo tools/QvInfo.cpp)
target_link_libraries(qvinfo PRIVATE qv_unicode)
add_dependencies(qvinfo Quorvane)
if(WIN32)
  target_link_options(qvinfo PRIVATE -municode)
else()
  target_link_libraries(qvinfo PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(qvinfo PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()
install(TARGETS qvinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
