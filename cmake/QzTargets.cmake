# One static library per source folder, one test executable per folder.
include(GoogleTest)

# qz_library(<folder> [DEPENDS <targets>...]): a folder without sources makes
# no library, and dependencies that are no target (yet) are left out.
function(qz_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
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
# tests/<folder>/*.cpp; its tests carry the label <folder>. A GUI folder's
# executable starts wx before its tests instead of using gtest's main.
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
  gtest_discover_tests(${folder}_tests
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS ${folder})
endfunction()
