# One static library per source folder, one test executable per folder.
include(GoogleTest)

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
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# qz_tests(<folder> [NAME <library>] [GUI TIMEOUT <seconds> [ALONE <gtest filter>]]
#          [DEPENDS <libs>...]): builds
# <library>_tests from tests/<folder>/*.cpp against the library of that
# folder (named as qz_library names it); its tests carry the label <library>.
#
# A GUI folder's executable starts wx before its tests instead of using
# gtest's main, and runs as one CTest test: starting GTK costs seconds per
# process, and tests that move the pointer or the keyboard focus must not
# meet another executable's windows on the one X server of the run, so the
# window executables take the display one at a time. Their cases can still be
# picked with --gtest_filter. A high cost starts them first, beside the rest.
# TIMEOUT is what the whole executable may take on a busy machine, with room;
# a single stuck case ends it sooner through the tests' own watchdog.
# The cases ALONE names run as a second CTest test, while no other test runs.
function(qz_tests folder)
  cmake_parse_arguments(ARG "GUI" "NAME;ALONE;TIMEOUT" "DEPENDS" ${ARGN})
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
  target_include_directories(${library}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  if(ARG_GUI)
    set(test_main wx_test_support)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${library}_tests PRIVATE ${library} ${ARG_DEPENDS}
                        GTest::gtest GTest::gmock ${test_main})
  if(ARG_GUI)
    set(others "")
    if(ARG_ALONE)
      # Cases that disturb what the other tests share (they stop the
      # database server): a test of their own, run while no other runs.
      add_test(NAME ${library}_tests_alone
               COMMAND ${library}_tests --gtest_brief=1 "--gtest_filter=${ARG_ALONE}"
               WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      set_tests_properties(${library}_tests_alone PROPERTIES
        LABELS ${library} RUN_SERIAL TRUE TIMEOUT ${ARG_TIMEOUT})
      set(others "--gtest_filter=-${ARG_ALONE}")
    endif()
    add_test(NAME ${library}_tests COMMAND ${library}_tests --gtest_brief=1 ${others}
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${library}_tests PROPERTIES
      LABELS ${library} RESOURCE_LOCK display TIMEOUT ${ARG_TIMEOUT} COST 10000)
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
