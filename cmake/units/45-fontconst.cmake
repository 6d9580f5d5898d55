# The library's data resources and the font constants unit.
#
# resources/make_resources.py makes the resource data from resources/source. Its
# output is committed, so the build never runs it; the test resources.generated
# checks that the committed output is what the sources give.

if(WIN32)
  enable_language(RC)
  # The resources are an object of their own. In a static library an object is
  # linked only when something refers to a symbol in it, and a resource has
  # none; so the object is an interface link item of qv_resources, which every
  # program and shared library that links it (directly, or through
  # quorvane_core) gets on its link line.
  add_library(qv_resource_data OBJECT resources/QuorvaneData.rc)
  target_include_directories(qv_resource_data PRIVATE ${CMAKE_SOURCE_DIR}/resources)
  set_source_files_properties(resources/QuorvaneData.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/resources/GlyphList.z;${CMAKE_SOURCE_DIR}/resources/Dingbats.z")
  qv_unit(NAME qv_resources SOURCES platform/Resources.cpp DEPS qv_platform)
  target_link_libraries(qv_resources INTERFACE $<TARGET_OBJECTS:qv_resource_data>)
else()
  qv_unit(NAME qv_resources SOURCES platform/Resources.cpp resources/EmbeddedData.cpp DEPS qv_platform)
endif()

qv_unit(NAME qv_fontconst SOURCES
  objects/ZerazoPDFLibraryFontConst.cpp
  objects/FontConstTables.cpp
  platform/Fonts.cpp
  DEPS qv_resources qv_structure qv_lists qv_extra qv_unicode qv_flate qv_platform)
if(WIN32)
  target_link_libraries(qv_fontconst PUBLIC gdi32 user32)
else()
  # Only the header: the library loads fontconfig when it first lists fonts,
  # and finds none where it is not installed.
  find_package(Fontconfig REQUIRED)
  target_include_directories(qv_fontconst PRIVATE ${Fontconfig_INCLUDE_DIRS})
  target_link_libraries(qv_fontconst PUBLIC ${CMAKE_DL_LIBS})
endif()

qv_tests(NAME fontconst SUBSYSTEM objects SOURCES tests/FontConstTest.cpp tests/ResourcesTest.cpp
  DEPS qv_fontconst)
qv_bench(NAME fontconst SOURCES bench/FontConstBench.cpp DEPS qv_fontconst qv_structure)

if(QV_TESTS AND NOT CMAKE_CROSSCOMPILING)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME resources.generated
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/resources/make_resources.py --check)
  endif()
endif()
