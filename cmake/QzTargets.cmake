# One static library per source folder, one test executable per folder.
include(GoogleTest)

# Unity builds: each target's sources are compiled QZ_UNITY_BATCH at a time
# in one translation unit, so that the toolkit's, the libraries' and our own
# heavy headers are read and their templates made once per batch rather than
# once per file; most of a build's time went there. 0 compiles file by file.
# A source that cannot share a unit (its private names clash with another's)
# is marked SKIP_UNITY_BUILD_INCLUSION where its target is made.
set(QZ_UNITY_BATCH 8 CACHE STRING "Sources per unity translation unit (0: none)")

function(qz_unity target)
  if(QZ_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QZ_UNITY_BATCH})
  endif()
endfunction()

# qz_library(<folder> [NAME <target>] [DEPENDS <targets>...]): a folder
# without sources makes no library, and dependencies that are no target (yet)
# are left out. The library is named after the folder unless NAME is given
# (a nested folder such as app/core). A "program" subfolder holds an
# executable's entry point, not library code.
function(qz_library folder)
  cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
  set(target ${folder})
  if(ARG_NAME)
    set(target ${ARG_NAME})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/program/[^/]*\\.cpp$")
  if(NOT sources)
    return()  # a folder not written yet
  endif()
  add_library(${target} STATIC ${sources})
  qz_unity(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# qz_tests(<folder> [NAME <library>] [GUI TIMEOUT <seconds> [SHARDS <n>] [ALONE <gtest filter>]]
#          [DEPENDS <libs>...]): builds
# <library>_tests from tests/<folder>/*.cpp against the library of that
# folder (named as qz_library names it); its tests carry the label <library>.
#
# A GUI folder's executable starts wx before its tests instead of using
# gtest's main: starting GTK costs seconds per process, so its cases run in
# SHARDS processes (gtest's sharding; one when not given), each a CTest test
# on an Xvfb server of its own (scripts/with_own_display.sh), so that tests
# that move the pointer or the keyboard focus never meet another process's
# windows and the shards run beside each other and beside the rest. Their
# cases can still be picked with --gtest_filter. A high cost starts them
# first. TIMEOUT is what one shard may take on a busy machine, with room; a
# single stuck case ends it sooner through the tests' own watchdog.
# The cases ALONE names run as a test of their own, while no other test runs.
# Every GUI case's time goes to <build>/case-times/<test>.xml
# (scripts/slowest_tests.sh reads them).
function(qz_tests folder)
  cmake_parse_arguments(ARG "GUI" "NAME;ALONE;TIMEOUT;SHARDS" "DEPENDS" ${ARGN})
  if(ARG_GUI AND NOT ARG_TIMEOUT)
    message(FATAL_ERROR "qz_tests(${folder} GUI) needs a TIMEOUT")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  set(library ${folder})
  if(ARG_NAME)
    set(library ${ARG_NAME})
  endif()
  if(NOT sources OR NOT TARGET ${library})
    return()
  endif()
  add_executable(${library}_tests ${sources})
  qz_unity(${library}_tests)
  # Not position independent: a sanitized test executable otherwise spends
  # most of its start relocating millions of addresses, and CTest starts one
  # process per case of the folders without windows.
  target_link_options(${library}_tests PRIVATE -no-pie)
  target_include_directories(${library}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  if(ARG_GUI)
    set(test_main wx_test_support)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${library}_tests PRIVATE ${library} ${ARG_DEPENDS}
                        GTest::gtest GTest::gmock ${test_main})
  if(ARG_GUI)
    set(own_display "${PROJECT_SOURCE_DIR}/scripts/with_own_display.sh")
    set(case_times "${PROJECT_BINARY_DIR}/case-times")
    set(others "")
    if(ARG_ALONE)
      # Cases that disturb what the other tests share (they stop the
      # database server): a test of their own, run while no other runs.
      add_test(NAME ${library}_tests_alone
               COMMAND ${own_display} $<TARGET_FILE:${library}_tests> --gtest_brief=1
                       "--gtest_filter=${ARG_ALONE}"
               WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      set_tests_properties(${library}_tests_alone PROPERTIES
        LABELS ${library} RUN_SERIAL TRUE TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "GTEST_OUTPUT=xml:${case_times}/${library}_tests_alone.xml")
      set(others "--gtest_filter=-${ARG_ALONE}")
    endif()
    set(shards 1)
    if(ARG_SHARDS)
      set(shards ${ARG_SHARDS})
    endif()
    foreach(index RANGE 1 ${shards})
      set(name ${library}_tests)
      if(shards GREATER 1)
        set(name ${library}_tests_${index})
      endif()
      math(EXPR zero_based "${index} - 1")
      add_test(NAME ${name}
               COMMAND ${own_display} $<TARGET_FILE:${library}_tests> --gtest_brief=1 ${others}
               WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      set_tests_properties(${name} PROPERTIES
        LABELS ${library} TIMEOUT ${ARG_TIMEOUT} COST 10000
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${zero_based};GTEST_OUTPUT=xml:${case_times}/${name}.xml")
    endforeach()
  else()
    # Without a display: the run proves these tests need none. Listing the
    # cases of a sanitized executable on a busy machine takes longer than
    # the default 5 s, and a listing that times out fails the whole run.
    gtest_discover_tests(${library}_tests
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES LABELS ${library} ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
endfunction()
