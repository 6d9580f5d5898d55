# libFuzzer targets, one per decoder, one for the filter chain, one for the
# object parser, one for the whole load through the engine and one for the
# nine exports. scripts/fuzz.sh builds them with the engine itself compiled
# for coverage (-fsanitize=fuzzer-no-link) and runs them.
if(QV_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT CMAKE_CROSSCOMPILING)
  set(qv_fuzz_targets
    inflate:InflateFuzzer:qv_flate
    lzw:LZWFuzzer:qv_filters
    ascii85:Ascii85Fuzzer:qv_filters
    asciihex:AsciiHexFuzzer:qv_filters
    runlength:RunLengthFuzzer:qv_filters
    filterchain:FilterChainFuzzer:qv_filters
    parser:ParserFuzzer:qv_structure
    load:LoadFuzzer:qv_engine
    exports:ExportsFuzzer:qv_library)
  foreach(entry IN LISTS qv_fuzz_targets)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    list(GET parts 2 deps)
    add_executable(fuzz_${name} fuzz/${source}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${deps})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
  # The exports are compiled into their fuzzer, as into the library.
  target_sources(fuzz_exports PRIVATE library/Quorvane.cpp library/LibraryInit.cpp)
  target_compile_definitions(fuzz_exports PRIVATE QUORVANE_BUILD)
  target_link_libraries(fuzz_exports PRIVATE quorvane_core)
endif()
