# One static library per source folder, one test executable per folder.
include(GoogleTest)

# qz_library(<folder> [DEPENDS <targets>...]): a folder without sources makes
# no library, and dependencies that are no target (yet) are left out. A
# "program" subfolder holds an executable's entry point, not library code.
function(qz_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/program/[^/]*\\.cpp$")
  if(NOT sources)
    return()  # a folder not written yet
  endif()
  add_library(${folder} STATIC ${sources})
  target_include_directories(${folder} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET ${dep})
      target_link_libraries(${folder} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# qz_tests(<folder> [GUI] [DEPENDS <libs>...]): builds <folder>_tests from
# tests/<folder>/*.cpp; its tests carry the label <folder>.
#
# A GUI folder's executable starts wx before its tests instead of using
# gtest's main, and runs as one CTest test: starting GTK costs seconds per
# process, and tests that move the pointer or the keyboard focus must not
# meet another executable's windows on the one X server of the run, so the
# window executables take the display one at a time. Their cases can still be
# picked with --gtest_filter. A high cost starts them first, beside the rest.
function(qz_tests folder)
  cmake_parse_arguments(ARG "GUI" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources OR NOT TARGET ${folder})
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_include_directories(${folder}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  if(ARG_GUI)
    set(test_main wx_test_support)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${folder}_tests PRIVATE ${folder} ${ARG_DEPENDS}
                        GTest::gtest GTest::gmock ${test_main})
  if(ARG_GUI)
    add_test(NAME ${folder}_tests COMMAND ${folder}_tests --gtest_brief=1
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${folder}_tests PROPERTIES
      LABELS ${folder} RESOURCE_LOCK display TIMEOUT 1500 COST 10000)
  else()
    gtest_discover_tests(${folder}_tests
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES LABELS ${folder})
  endif()
endfunction()
