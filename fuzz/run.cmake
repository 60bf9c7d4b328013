# Runs one fuzz program for a bounded time on the committed seeds
# (cmake -DPROGRAM=... -DSEEDS=... -DWORK=... -DSECONDS=... -P run.cmake). New inputs go to WORK,
# never into the source tree; a crash leaves its input in WORK/crashes and fails the test.
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/crashes)
# A dictionary beside the seeds (NAME.dict) gives the format's words.
set(dict "")
if(EXISTS ${SEEDS}.dict)
  set(dict -dict=${SEEDS}.dict)
endif()
execute_process(COMMAND ${PROGRAM} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -max_len=8192
                        -print_final_stats=1 ${dict} -artifact_prefix=${WORK}/crashes/ ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "stat::number_of_executed_units: [0-9]+" runs "${out}")
get_filename_component(name ${PROGRAM} NAME)
message(STATUS "${name}: ${runs} in ${SECONDS} s")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} failed (exit ${rc}); the input is in ${WORK}/crashes:\n${out}")
endif()
