# Configures and builds the fuzz programs (cmake -DSOURCE=... -DBINARY=... -DCXX=... -P build.cmake).
if(NOT CXX)
  message(FATAL_ERROR "no clang++ found for the fuzz programs: scripts/setup installs clang and libclang-rt-14-dev")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/second_tree.cmake)
build_second_tree("fuzz build" ${SOURCE} ${BINARY} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
