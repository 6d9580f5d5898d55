# Tarnwick, the test program: one window over the nine exports. It links
# against the library, so the nine names are bound when it starts: through its
# import table on Windows, by the dynamic loader with immediate binding on
# ELF. The form layer (platform/Forms.h) builds the window with Win32 on
# Windows and with GTK 3 elsewhere.
if(WIN32)
  add_library(qv_forms STATIC platform/Forms.cpp platform/FormsWin32.cpp)
  target_link_libraries(qv_forms PUBLIC qv_platform comctl32 comdlg32 gdi32 user32)
  # The wide forms of the system's names (IDC_ARROW and the like).
  target_compile_definitions(qv_forms PRIVATE UNICODE _UNICODE)
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(QV_GTK3 QUIET IMPORTED_TARGET gtk+-3.0)
  endif()
  if(NOT QV_GTK3_FOUND)
    message(STATUS "Tarnwick skipped: GTK 3 development files (libgtk-3-dev) not found")
    return()
  endif()
  add_library(qv_forms STATIC platform/Forms.cpp platform/FormsGtk.cpp)
  target_link_libraries(qv_forms PUBLIC qv_unicode PkgConfig::QV_GTK3)
endif()
target_include_directories(qv_forms PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(Tarnwick WIN32 testprogram/Tarnwick.cpp testprogram/Tarnwick1.cpp)
target_link_libraries(Tarnwick PRIVATE qv_forms Quorvane)
if(WIN32)
  target_sources(Tarnwick PRIVATE testprogram/Tarnwick.rc)
  set_property(SOURCE testprogram/Tarnwick.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_SOURCE_DIR}/testprogram/Tarnwick.manifest)
  target_include_directories(Tarnwick PRIVATE ${CMAKE_SOURCE_DIR}/testprogram)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set_property(SOURCE testprogram/Tarnwick.rc APPEND PROPERTY COMPILE_DEFINITIONS TARNWICK_32BIT)
  endif()
else()
  # A missing name stops the program at start, not at the first click.
  target_link_options(Tarnwick PRIVATE "LINKER:-z,now")
  set_target_properties(Tarnwick PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()
install(TARGETS Tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
