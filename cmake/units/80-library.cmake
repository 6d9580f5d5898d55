# The library Quorvane: the nine exports over the engine, as libQuorvane.so or
# Quorvane.dll. Only the nine names leave it: a version script on ELF, the
# export table of library/Quorvane.def on Windows (the 32-bit build with
# stdcall and undecorated names). The DLL needs no DLL but the system's: the
# toolchain files link the runtime and zlib statically.
if(WIN32)
  enable_language(RC)
endif()

qv_unit(NAME qv_library SOURCES library/ResultTexts.cpp library/ArchiveOnly.cpp DEPS qv_engine qv_files)

set(qv_export_def ${CMAKE_SOURCE_DIR}/library/Quorvane.def)
set(qv_export_map ${CMAKE_SOURCE_DIR}/library/Quorvane.map)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qv_export_def} ${qv_export_map})
set(qv_stdcall_exports OFF)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(qv_stdcall_exports ON)
endif()

# Writes the export list of a library variant into the build tree: the names
# with their stdcall suffix for the 32-bit DLL (the linker drops it again with
# --kill-at, and the import library made from it keeps it, as stdcall callers
# look for it), and any extra names of a test variant.
function(qv_export_files name extra out_def out_map)
  file(READ ${qv_export_def} def)
  file(READ ${qv_export_map} map)
  if(qv_stdcall_exports)
    string(REGEX REPLACE "(GetPDF[A-Za-z]+) @" "\\1@4 @" def "${def}")
  endif()
  foreach(sym IN LISTS extra)
    string(APPEND def "  ${sym}\n")
    string(REPLACE "  local:" "    ${sym};\n  local:" map "${map}")
  endforeach()
  string(REPLACE "LIBRARY Quorvane" "LIBRARY ${name}" def "${def}")
  file(WRITE ${CMAKE_BINARY_DIR}/exports/${name}.def "${def}")
  file(WRITE ${CMAKE_BINARY_DIR}/exports/${name}.map "${map}")
  set(${out_def} ${CMAKE_BINARY_DIR}/exports/${name}.def PARENT_SCOPE)
  set(${out_map} ${CMAKE_BINARY_DIR}/exports/${name}.map PARENT_SCOPE)
endfunction()

function(qv_shared_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEFINITIONS;EXTRA_EXPORTS" ${ARGN})
  qv_export_files(${name} "${L_EXTRA_EXPORTS}" def map)
  add_library(${name} SHARED library/Quorvane.cpp library/LibraryInit.cpp ${L_SOURCES})
  target_compile_definitions(${name} PRIVATE QUORVANE_BUILD ${L_DEFINITIONS})
  target_link_libraries(${name} PRIVATE quorvane_core)
  if(WIN32)
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_sources(${name} PRIVATE ${def} library/Quorvane.rc)
    if(qv_stdcall_exports)
      target_link_options(${name} PRIVATE "LINKER:--kill-at")
      # The linker's own import library would name the symbols without the
      # suffix; the one from dlltool maps _GetPDFTitle@4 to GetPDFTitle.
      add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_DLLTOOL} --kill-at --def ${def} --dllname ${name}.dll
                --output-lib $<TARGET_LINKER_FILE:${name}>
        VERBATIM)
    endif()
  else()
    target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()

qv_shared_library(Quorvane)

# The variant the tests load beside it: the same exports with a hook into each
# call (library/QuorvaneProbe.h). It is never installed.
if(QV_TESTS)
  qv_shared_library(QuorvaneProbe SOURCES library/QuorvaneProbe.cpp DEFINITIONS QUORVANE_PROBE
    EXTRA_EXPORTS QuorvaneSetProbe)
  add_library(qv_library_under_test INTERFACE)
  target_compile_definitions(qv_library_under_test INTERFACE
    QV_LIBRARY_FILE="$<TARGET_FILE:Quorvane>" QV_PROBE_FILE="$<TARGET_FILE:QuorvaneProbe>")
  target_include_directories(qv_library_under_test INTERFACE ${CMAKE_SOURCE_DIR})
  add_dependencies(qv_library_under_test Quorvane QuorvaneProbe)
  if(WIN32)
    target_link_libraries(qv_library_under_test INTERFACE version)
  else()
    target_link_libraries(qv_library_under_test INTERFACE ${CMAKE_DL_LIBS})
  endif()
  qv_tests(NAME exports SUBSYSTEM library SOURCES tests/ExportsTest.cpp DEPS qv_library_under_test qv_unicode)
endif()

# A C program bound to the library at load time. It is built in every
# preset (the 32-bit link shows that the import library fits stdcall callers)
# and run where tests run.
add_executable(caller_in_c tests/CallerInC.c)
target_include_directories(caller_in_c PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(caller_in_c PRIVATE Quorvane)
# Linked by the C++ driver: the library's sanitizer runtime needs the C++ part.
set_target_properties(caller_in_c PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF
  LINKER_LANGUAGE CXX)
if(QV_TESTS)
  add_test(NAME CallerInC COMMAND caller_in_c)
endif()

# What a caller needs: the library (with its import library and export list on
# Windows), the header and the text that explains the returned values.
include(GNUInstallDirs)
install(TARGETS Quorvane
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES library/Quorvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES library/Quorvane.txt DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/exports/Quorvane.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
  install(FILES library/Quorvane.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Export benchmark against other readers; they are linked into it only.
if(QV_BUILD_BENCH AND NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(QV_MUPDF QUIET mupdf)
    # Debian's static MuPDF shapes text with HarfBuzz without listing it.
    pkg_check_modules(QV_HARFBUZZ QUIET harfbuzz)
    pkg_check_modules(QV_QPDF QUIET libqpdf)
  endif()
  # The static MuPDF library needs every library of its private list.
  set(qv_bench_readers_found ${QV_MUPDF_FOUND})
  if(QV_MUPDF_FOUND AND QV_QPDF_FOUND)
    foreach(lib IN LISTS QV_MUPDF_STATIC_LIBRARIES QV_QPDF_LIBRARIES)
      find_library(QV_BENCH_LIB_${lib} ${lib} HINTS ${QV_MUPDF_STATIC_LIBRARY_DIRS})
      if(NOT QV_BENCH_LIB_${lib})
        set(qv_bench_readers_found OFF)
      endif()
    endforeach()
  endif()
  if(qv_bench_readers_found AND QV_QPDF_FOUND AND QV_HARFBUZZ_FOUND)
    qv_bench(NAME exports SOURCES bench/ExportBench.cpp DEPS ${CMAKE_DL_LIBS})
    target_include_directories(bench_exports PRIVATE ${CMAKE_SOURCE_DIR} ${QV_MUPDF_STATIC_INCLUDE_DIRS}
      ${QV_QPDF_INCLUDE_DIRS})
    target_link_directories(bench_exports PRIVATE ${QV_MUPDF_STATIC_LIBRARY_DIRS} ${QV_QPDF_LIBRARY_DIRS})
    target_link_libraries(bench_exports PRIVATE ${QV_MUPDF_STATIC_LIBRARIES} ${QV_HARFBUZZ_LIBRARIES}
      ${QV_QPDF_LIBRARIES})
    # qpdf's headers warn unless told which form of its pointer holder to use.
    target_compile_definitions(bench_exports PRIVATE POINTERHOLDER_TRANSITION=4)
    target_compile_definitions(bench_exports PRIVATE QV_LIBRARY_FILE="$<TARGET_FILE:Quorvane>")
    add_dependencies(bench_exports Quorvane)
  else()
    message(STATUS "bench_exports skipped: MuPDF or qpdf development files (or a library they need) not found")
  endif()
endif()
