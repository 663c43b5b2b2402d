# The fuzz targets' short runs as one test of the ordinary build. They need a
# clang build of their own (TOVANEL_FUZZ), so the test configures one in
# fuzz-build/, builds the fuzz targets and runs its ctest; this build itself
# never compiles with clang. Checked here: clang++ links a libFuzzer target.
find_program(TOVANEL_CLANGXX NAMES clang++-14 clang++)
set(can_fuzz FALSE)
if(TOVANEL_CLANGXX)
  set(probe_dir ${CMAKE_BINARY_DIR}/fuzz-probe)
  file(WRITE ${probe_dir}/probe.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t *, std::size_t) { return 0; }\n")
  execute_process(COMMAND ${TOVANEL_CLANGXX} -fsanitize=fuzzer,address,undefined probe.cpp -o probe
                  WORKING_DIRECTORY ${probe_dir} RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(can_fuzz TRUE)
  endif()
endif()
tovanel_require(BUILD_TESTING clang-14 "${TOVANEL_CLANGXX}")
tovanel_require(BUILD_TESTING libclang-rt-14-dev "${can_fuzz}")

add_test(NAME FuzzShortRuns
         COMMAND ${CMAKE_CTEST_COMMAND}
                 --build-and-test ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz-build
                 --build-generator ${CMAKE_GENERATOR}
                 --build-noclean
                 --build-target fuzz_targets
                 --build-options -DCMAKE_CXX_COMPILER=${TOVANEL_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                                 -DTOVANEL_FUZZ=ON -DBUILD_TESTING=OFF
                 --test-command ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR}/fuzz-build
                                --output-on-failure --no-tests=error)
set_tests_properties(FuzzShortRuns PROPERTIES LABELS fuzz)
