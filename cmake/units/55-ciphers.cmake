qv_unit(NAME qv_ciphers SOURCES document/ZerazoPDFLibraryEncrypt.cpp document/ZerazoPDFLibraryAES.cpp
  DEPS qv_platform qv_digest)

if(QV_TESTS)
  # The tests compare against an independent implementation; the library never links it.
  if(WIN32)
    # No OpenSSL for MinGW: the system's CNG ciphers serve instead.
    qv_tests(NAME ciphers SUBSYSTEM document SOURCES tests/CipherTest.cpp DEPS qv_ciphers bcrypt)
  else()
    find_package(OpenSSL REQUIRED COMPONENTS Crypto)
    qv_tests(NAME ciphers SUBSYSTEM document SOURCES tests/CipherTest.cpp DEPS qv_ciphers OpenSSL::Crypto)
  endif()
endif()
qv_bench(NAME ciphers GBENCH SOURCES bench/CipherBench.cpp DEPS qv_ciphers)
