qv_unit(NAME qv_files SOURCES objects/ExtraFiles.cpp platform/Files.cpp DEPS qv_platform)
qv_tests(NAME files SUBSYSTEM objects SOURCES tests/FileStreamTest.cpp DEPS qv_files)
