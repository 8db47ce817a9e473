# Helpers shared by the subsystems' CMakeLists.

# weldar_core_library(NAME SOURCES ... DEPS ...)
# A Qt-free core library. It must never link Qt: the check below fails the
# configure step when a Qt target sneaks into its dependencies.
function(weldar_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^Qt")
      message(FATAL_ERROR "core library ${name} must not link ${dep}")
    endif()
  endforeach()
endfunction()

# weldar_ui_library(NAME SOURCES ... DEPS ...): windows over a core library.
function(weldar_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Widgets)
endfunction()

# weldar_test(NAME LABEL unit|ui|e2e|ext SOURCES ... DEPS ...)
# A GoogleTest binary whose cases are registered with ctest under LABEL.
function(weldar_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} weldar_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    WELDAR_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    WELDAR_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# weldar_ui_test(NAME [LABEL ui;e2e] SOURCES ... DEPS ...): window tests, label
# ui unless told. GoogleTest cases run under a QApplication on the offscreen
# platform; QtTest's event helpers (QTest::mouseClick, keyClicks) drive the
# windows.
function(weldar_ui_test name)
  if(NOT WELDAR_BUILD_UI)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LABEL;SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ui)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/Ui_Test_Main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} weldar_test_support Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    WELDAR_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    WELDAR_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()
