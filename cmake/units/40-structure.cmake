qv_unit(NAME qv_structure SOURCES
  objects/StructureObjects.cpp
  objects/StructureRegistry.cpp
  objects/StructureParser.cpp
  objects/StructureNameTree.cpp
  objects/StructureRectangle.cpp
  objects/StructurePageTreeBalancer.cpp
  DEPS qv_extra qv_lists qv_flate qv_unicode qv_platform)
qv_tests(NAME structure SUBSYSTEM objects
  SOURCES tests/ObjectModelTest.cpp tests/StructureTest.cpp tests/NameTreeTest.cpp tests/RectangleTest.cpp tests/PageTreeBalancerTest.cpp
  DEPS qv_structure)
qv_bench(NAME structure SOURCES bench/StructureBench.cpp DEPS qv_structure)
