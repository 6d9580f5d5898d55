# The standard security handler and object decryption live in qv_document
# (65-document.cmake); their tests read the encrypted files of tests/data/encrypted.
qv_tests(NAME security SUBSYSTEM document SOURCES tests/SecurityTest.cpp tests/DecryptTest.cpp
  DEPS qv_engine qv_document)
qv_bench(NAME security GBENCH SOURCES bench/SecurityBench.cpp DEPS qv_document)
if(TARGET bench_security)
  target_compile_definitions(bench_security PRIVATE QV_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
endif()
