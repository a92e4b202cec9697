# Shared build helpers for every subsystem folder.

add_library(oidscope_warnings INTERFACE)
target_compile_options(oidscope_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

# Every target, with or without the warning set above: a warning that any
# compile shows stops the build.
if(OIDSCOPE_WERROR)
  add_compile_options(-Werror)
endif()

# The sanitizer build runs every test (GUI included) with leak checking; the
# suppression files name only third-party libraries, each entry with why.
set(OIDSCOPE_SANITIZER_ENV "")
if(OIDSCOPE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(san_dir ${PROJECT_SOURCE_DIR}/tests/sanitizers)
  set(OIDSCOPE_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:strict_init_order=1"
    "LSAN_OPTIONS=suppressions=${san_dir}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${san_dir}/ubsan.supp")
endif()

if(OIDSCOPE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "OIDSCOPE_FUZZ needs clang (configure with CXX=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(GTest QUIET)

# Adds one test program (GoogleTest). Tests without GUI carry the label "lib"
# (ctest -L lib runs just them).
#   oidscope_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [GUI])
function(oidscope_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(OIDSCOPE_FUZZ)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main oidscope_warnings)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(labels ${T_LABELS})
  if(NOT T_GUI)
    list(APPEND labels lib)
  endif()
  set(env QT_QPA_PLATFORM=offscreen OIDSCOPE_LOCAL_HOST=127.0.0.1 OIDSCOPE_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    OIDSCOPE_PROGRAM_DIR=${OIDSCOPE_PROGRAM_DIR} SNMPCONFPATH=${CMAKE_BINARY_DIR}/empty-snmpconf
    XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state
    ${OIDSCOPE_SANITIZER_ENV})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}")
  set_property(GLOBAL APPEND PROPERTY OIDSCOPE_TEST_TARGETS ${T_NAME})
endfunction()

# Precompiled headers for the test programs. Most of a test file's compile
# time is GoogleTest's and Qt's headers, so two headers are precompiled once
# per build and every test program reuses one of them: GoogleTest alone for
# tests without Qt, GoogleTest with the Qt widget and test headers for tests
# that reach Qt. GCC uses a precompiled header only where the macros it
# depends on match, so every Qt test is given one set of Qt modules (the
# QT_*_LIB macros), one QT_TESTCASE_BUILDDIR and no QT_TESTCASE_SOURCEDIR;
# -Winvalid-pch (which CMake adds) turns any mismatch into a warning.
# Called once after every folder is added.
option(OIDSCOPE_TEST_PCH "Precompile GoogleTest and Qt headers once for the test programs" ON)

# Sets ${out} to TRUE when ${target} gets Qt's usage requirements (compile
# definitions) through what it links.
function(_oidscope_reaches_qt target out)
  set(${out} FALSE PARENT_SCOPE)
  set(seen "")
  get_target_property(pending ${target} LINK_LIBRARIES)
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^Qt6::")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(item MATCHES "\\$<" OR NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND pending ${next})
    endif()
  endwhile()
endfunction()

function(oidscope_precompile_test_headers)
  get_property(tests GLOBAL PROPERTY OIDSCOPE_TEST_TARGETS)
  if(NOT OIDSCOPE_TEST_PCH OR NOT tests)
    return()
  endif()
  set(host_source ${CMAKE_BINARY_DIR}/test_pch_host.cpp)
  file(CONFIGURE OUTPUT ${host_source} CONTENT "// Compiles the tests' precompiled header.\n")
  set(std_headers <chrono> <functional> <memory> <string> <vector>)

  add_library(oidscope_test_pch_lib OBJECT ${host_source})
  set_target_properties(oidscope_test_pch_lib PROPERTIES AUTOMOC OFF)
  target_link_libraries(oidscope_test_pch_lib PRIVATE GTest::gtest oidscope_warnings)
  target_precompile_headers(oidscope_test_pch_lib PRIVATE <gtest/gtest.h> ${std_headers})

  if(TARGET Qt6::Test)
    add_library(oidscope_test_qt INTERFACE)
    target_link_libraries(oidscope_test_qt INTERFACE
      Qt6::Charts Qt6::Network Qt6::PrintSupport Qt6::Svg Qt6::Test Qt6::Widgets)
    add_library(oidscope_test_pch_qt OBJECT ${host_source})
    set_target_properties(oidscope_test_pch_qt PROPERTIES AUTOMOC OFF)
    target_link_libraries(oidscope_test_pch_qt PRIVATE oidscope_test_qt GTest::gtest oidscope_warnings)
    target_precompile_headers(oidscope_test_pch_qt PRIVATE <gtest/gtest.h> ${std_headers}
      <QAction> <QApplication> <QComboBox> <QDir> <QFile> <QHeaderView> <QLabel> <QLineEdit> <QMenu>
      <QPlainTextEdit> <QPushButton> <QSignalSpy> <QString> <QStringList> <QTableView> <QTemporaryDir>
      <QTest> <QTimer>)
  endif()

  foreach(test IN LISTS tests)
    _oidscope_reaches_qt(${test} qt)
    if(qt)
      if(NOT TARGET oidscope_test_pch_qt)
        continue()
      endif()
      set(host oidscope_test_pch_qt)
      target_link_libraries(${test} PRIVATE oidscope_test_qt)
    else()
      set(host oidscope_test_pch_lib)
    endif()
    target_precompile_headers(${test} REUSE_FROM ${host})
  endforeach()
  # GCC 12 forgets that the headers it reads from a precompiled header are
  # system headers when its optimizer warns, so libstdc++'s own bounds false
  # positives (memcpy inside std::string copies) would show in the tests of
  # an optimised build. Only those two, only for the tests; the sanitizer
  # build checks their bounds at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    foreach(target oidscope_test_pch_lib oidscope_test_pch_qt ${tests})
      if(TARGET ${target})
        target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds;-Wno-stringop-overflow>")
      endif()
    endforeach()
  endif()
  # Qt's test library names the target's own folders in two macros; one
  # value for all keeps them from invalidating the shared header.
  foreach(target oidscope_test_pch_qt ${tests})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
      target_compile_options(${target} PRIVATE -UQT_TESTCASE_SOURCEDIR)
    endif()
  endforeach()
endfunction()

# A libFuzzer target. In a fuzzing build (clang, OIDSCOPE_FUZZ) it is a fuzzer
# binary; in every other build the same entry point is linked with a replay
# driver and registered as a test that runs each file of the kept corpus.
#   oidscope_add_fuzzer(NAME name SOURCES ... LIBS ... CORPUS dir)
function(oidscope_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(OIDSCOPE_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  else()
    add_executable(${F_NAME}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
    target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS})
    target_include_directories(${F_NAME}_replay PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${F_NAME}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${F_NAME}_corpus COMMAND ${F_NAME}_replay ${F_CORPUS})
    set_tests_properties(${F_NAME}_corpus PROPERTIES LABELS "lib;fuzz-corpus")
    if(OIDSCOPE_SANITIZER_ENV)
      set_tests_properties(${F_NAME}_corpus PROPERTIES ENVIRONMENT "${OIDSCOPE_SANITIZER_ENV}")
    endif()
  endif()
endfunction()

# A Google Benchmark program in bench/.
function(oidscope_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT OIDSCOPE_BENCH OR OIDSCOPE_FUZZ OR OIDSCOPE_SANITIZE)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
