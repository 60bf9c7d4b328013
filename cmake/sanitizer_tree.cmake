# The sanitizer tree: the whole game and test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (cmake -DSOURCE=... -DBINARY=... -DSTEP=build|test -P sanitizer_tree.cmake).
# STEP=build configures and builds BINARY; STEP=test runs its test suite, the three-level soak
# included. Any sanitizer finding ends the program with an error, so it fails its test and this one.
include(${CMAKE_CURRENT_LIST_DIR}/second_tree.cmake)
second_tree_jobs(jobs)

if(STEP STREQUAL "build")
  # -O1 with line tables only: readable reports at a fraction of a full debug build's cost.
  build_second_tree("sanitizer tree" ${SOURCE} ${BINARY} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" -DISLE_SANITIZE=ON -DISLE_FUZZ=OFF -DISLE_BUILD_BENCH=OFF)
elseif(STEP STREQUAL "test")
  set(failed "")
  function(run_suite selection pattern leaks)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
                            "ASAN_OPTIONS=strict_string_checks=1:detect_leaks=${leaks}"
                            ${CTEST} --test-dir ${BINARY} ${selection} ${pattern} -j ${jobs} --output-on-failure
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX MATCH "[0-9]+% tests passed[^\n]*" summary "${out}")
    message(STATUS "sanitizer tree (${selection} ${pattern}, leak checks ${leaks}): ${summary}")
    if(NOT rc EQUAL 0)
      set(failed "${failed}${out}\n" PARENT_SCOPE)
    endif()
  endfunction()
  # The window client's tests load the system's GL driver and D-Bus through SDL, which keep a
  # little memory to the end; leaks are looked for everywhere else.
  run_suite(-E "^WindowClient\\." 1)
  run_suite(-R "^WindowClient\\." 0)
  if(NOT failed STREQUAL "")
    message(FATAL_ERROR "sanitizer tree: tests failed:\n${failed}")
  endif()
else()
  message(FATAL_ERROR "sanitizer_tree.cmake: STEP must be build or test")
endif()
