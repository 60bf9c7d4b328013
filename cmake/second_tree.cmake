# Configures and builds a second build tree from a script run by a test (cmake -P). Included by
# the fuzz and sanitizer tree scripts. Jobs: the machine's cores, or CMAKE_BUILD_PARALLEL_LEVEL.
include(ProcessorCount)

# second_tree_jobs(VAR): how many jobs a second tree's build or tests may run at once.
function(second_tree_jobs var)
  ProcessorCount(jobs)
  if(jobs EQUAL 0)
    set(jobs 2)
  endif()
  if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})  # the usual way to ask for fewer jobs
    set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  endif()
  set(${var} ${jobs} PARENT_SCOPE)
endfunction()

# build_second_tree(LABEL SOURCE BINARY [cache arguments...]): stops the script with the tool's
# output on a failed configure or build.
function(build_second_tree label source binary)
  second_tree_jobs(jobs)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${binary} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: configure failed:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${binary} -j ${jobs} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: build failed:\n${out}")
  endif()
endfunction()
