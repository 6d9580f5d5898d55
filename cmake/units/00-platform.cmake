qv_unit(NAME qv_platform SOURCES
  platform/Base.cpp
  platform/Clock.cpp
  platform/Locale.cpp
  platform/Com.cpp
  platform/Random.cpp
  platform/Memory.cpp)
if(WIN32)
  target_link_libraries(qv_platform PUBLIC ole32 bcrypt)
endif()
qv_tests(NAME platform SUBSYSTEM objects SOURCES tests/PlatformTest.cpp DEPS qv_platform)
