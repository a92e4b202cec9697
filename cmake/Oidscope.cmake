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

# Adds one library-level test program (GoogleTest). Library tests carry the
# label "lib" so the sanitizer build can run just them.
#   oidscope_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [GUI])
function(oidscope_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(OIDSCOPE_FUZZ)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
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
    ${OIDSCOPE_SANITIZER_ENV})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}")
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
