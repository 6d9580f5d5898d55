qv_unit(NAME qv_digest SOURCES objects/ZerazoPDFLibraryDigest.cpp DEPS qv_platform)

if(QV_TESTS)
  # The tests compare against an independent implementation; the library never links it.
  if(WIN32)
    # No OpenSSL for MinGW: the system's CNG hashes serve instead.
    qv_tests(NAME digest SUBSYSTEM objects SOURCES tests/DigestTest.cpp DEPS qv_digest bcrypt)
  else()
    find_package(OpenSSL REQUIRED COMPONENTS Crypto)
    qv_tests(NAME digest SUBSYSTEM objects SOURCES tests/DigestTest.cpp DEPS qv_digest OpenSSL::Crypto)
  endif()
endif()
qv_bench(NAME digest GBENCH SOURCES bench/DigestBench.cpp DEPS qv_digest)
