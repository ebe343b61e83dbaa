cmake_minimum_required(VERSION 3.25)
# Runs scripts/run.sh --offscreen with a fake cmake first on PATH and a build
# folder whose regsvr and TimekeepTest only say that they ran; checks its
# first line, the one build it asks for, and that it starts the program in
# the working folder, and that without a display it stops before building.
# SOURCE: the repository; WORK: a scratch folder;
# TARGETS: a file with the build's target names, one a line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/path ${WORK}/build/bin)
file(WRITE ${WORK}/build/build.ninja "")
function(stub file body)
  file(WRITE ${file} "#!/bin/sh\n${body}\n")
  file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
stub(${WORK}/path/cmake "echo \"$*\" >> '${WORK}/cmake-calls'")
stub(${WORK}/build/bin/regsvr "echo \"registered $1\"")
stub(${WORK}/build/bin/TimekeepTest "echo \"TimekeepTest in $(pwd)\"")

execute_process(
  COMMAND env "PATH=${WORK}/path:$ENV{PATH}" "TIMEKEEP_BUILD_DIR=${WORK}/build" DISPLAY= WAYLAND_DISPLAY=
          bash ${SOURCE}/scripts/run.sh --offscreen --workdir ${WORK}/work
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "run.sh failed (${rc}):\n${out}${err}")
endif()

string(REGEX MATCH "^[^\n]*" first "${out}")
if(NOT first MATCHES "^run\\.sh: building .*first build takes a few minutes")
  message(FATAL_ERROR "the first line does not say what is built and that it takes a while:\n${out}")
endif()
if(NOT out MATCHES "TimekeepTest in ${WORK}/work\n")
  message(FATAL_ERROR "TimekeepTest was not started in the working folder:\n${out}")
endif()

file(STRINGS ${WORK}/cmake-calls calls)
list(LENGTH calls count)
if(NOT count EQUAL 1 OR NOT calls MATCHES "^--build ${WORK}/build -j [0-9]+ --target (.+)$")
  message(FATAL_ERROR "expected one build of named targets, got:\n${calls}")
endif()
string(REPLACE " " ";" asked "${CMAKE_MATCH_1}")
list(SORT asked)
set(expected Keyhive Logpane TimekeepTest Tmkp_2 regsvr)
list(SORT expected)
if(NOT asked STREQUAL expected)
  message(FATAL_ERROR "builds ${asked}, expected ${expected}")
endif()
file(STRINGS ${TARGETS} known)
foreach(target ${asked})
  if(NOT target IN_LIST known)
    message(FATAL_ERROR "${target} is no target of this build")
  endif()
endforeach()

# Without a display and without --offscreen it says so before any build.
file(REMOVE ${WORK}/cmake-calls)
execute_process(
  COMMAND env "PATH=${WORK}/path:$ENV{PATH}" "TIMEKEEP_BUILD_DIR=${WORK}/build" DISPLAY= WAYLAND_DISPLAY=
          bash ${SOURCE}/scripts/run.sh --workdir ${WORK}/work
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "no display" OR EXISTS ${WORK}/cmake-calls)
  message(FATAL_ERROR "without a display run.sh must stop before building (${rc}):\n${out}${err}")
endif()
