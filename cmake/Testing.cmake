# add_gtest(NAME SOURCES... [LIBS libs...] [QT])
# Builds one GoogleTest binary and registers its tests with ctest. QT gives the
# binary a QApplication (offscreen when there is no display).
include(GoogleTest)
function(add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  set(srcs ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  add_executable(${name} ${srcs})
  if(T_QT)
    target_link_libraries(${name} PRIVATE test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE test_main_plain)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TIMEKEEP_TEST_BIN=${CMAKE_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
