qv_unit(NAME qv_digest SOURCES objects/ZerazoPDFLibraryDigest.cpp DEPS qv_platform)

if(NOT CMAKE_CROSSCOMPILING)
  if(BUILD_TESTING)
    # OpenSSL serves the tests as an independent oracle; the library never links it.
    find_package(OpenSSL REQUIRED COMPONENTS Crypto)
    qv_tests(NAME digest SUBSYSTEM objects SOURCES tests/DigestTest.cpp DEPS qv_digest OpenSSL::Crypto)
  endif()
endif()
qv_bench(NAME digest GBENCH SOURCES bench/DigestBench.cpp DEPS qv_digest)
