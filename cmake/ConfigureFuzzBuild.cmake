# cmake -DSOURCE=dir -DBINARY=dir [-DCOMPILER=clang++] -P ConfigureFuzzBuild.cmake
# Configures a fresh fuzzing build (TIMEKEEP_FUZZ=ON) of the tree and fails when
# the configure step fails, so scripts/fuzz.sh cannot break unseen. Nothing is
# compiled. Without clang the tree's own compiler configures it: the folder and
# target graph, which is what breaks, is the same.
file(REMOVE_RECURSE ${BINARY})
set(args -S ${SOURCE} -B ${BINARY} -G Ninja -DTIMEKEEP_FUZZ=ON)
if(COMPILER)
  list(APPEND args -DCMAKE_CXX_COMPILER=${COMPILER})
  if(C_COMPILER)
    list(APPEND args -DCMAKE_C_COMPILER=${C_COMPILER})
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzing build does not configure:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target help
  RESULT_VARIABLE result OUTPUT_VARIABLE targets)
foreach(target fuzz_profile_reader fuzz_profile_write_read fuzz_keyhive_property_load)
  if(NOT targets MATCHES "${target}:")
    message(FATAL_ERROR "the fuzzing build has no target ${target}")
  endif()
endforeach()
file(REMOVE_RECURSE ${BINARY})
if(COMPILER)
  message(STATUS "the fuzzing build configures with ${COMPILER}")
else()
  message(STATUS "the fuzzing build configures (clang is not installed: checked with the default compiler)")
endif()
