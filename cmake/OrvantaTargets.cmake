# Helpers every folder uses to declare its targets.

# Warnings are errors on our own code only; system headers are included with -isystem by CMake.
function(ov_warnings target)
  # The fuzz build uses another compiler, whose extra warnings must not stop it.
  set(werror -Werror)
  if(ORVANTA_FUZZ)
    set(werror "")
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra ${werror} -Wno-missing-field-initializers)
  # GCC 12 at -O3 (Release) sees overlapping, overflowing and out-of-bounds copies in std::string
  # code inlined at dozens of sites (false positives, GCC bug 105651, fixed in GCC 13), and
  # uninitialized strings in tables of cases built from braced lists. Other build types and
  # compilers keep all four.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>
      $<$<CONFIG:Release>:-Wno-stringop-overflow> $<$<CONFIG:Release>:-Wno-array-bounds>
      $<$<CONFIG:Release>:-Wno-maybe-uninitialized>)
  endif()
  if(ORVANTA_SANITIZE)
    # An undefined-behaviour report ends the program, as an address error does, so its test fails.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                           -fno-omit-frame-pointer)
    # clang 14 cannot emit the function-type check into split coroutine frames.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${target} PRIVATE -fno-sanitize=function)
    endif()
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A library's or a test's sources are compiled in batches of up to 16 (a unity build): most of a
# file's compile time goes to the headers it shares with its neighbours. A batch includes its
# sources by their path in the tree, so it is the same file in every checkout and ccache reuses it
# across clones. A source whose file-local names clash with a neighbour's is named in OWN_UNITS and
# compiled alone.
set(OV_UNITY_BATCH_SIZE 16)
function(ov_unity target)
  cmake_parse_arguments(U "" "" "OWN_UNITS" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  set(batchable "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    # Generated sources stay with the target: their rule runs before its compiles.
    string(FIND "${path}/" "${CMAKE_BINARY_DIR}/" in_build)
    if(path MATCHES "\\.cc$" AND path MATCHES "^${CMAKE_SOURCE_DIR}/" AND NOT in_build EQUAL 0
       AND NOT source IN_LIST U_OWN_UNITS)
      list(APPEND batchable ${source})
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  set(index 0)
  set(content "")
  set(in_batch 0)
  set(batch_files "")
  foreach(source ${batchable})
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL OV_UNITY_BATCH_SIZE)
      ov_write_unity_batch(${target} ${index} "${content}")
      list(APPEND batch_files ${batch_file})
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    ov_write_unity_batch(${target} ${index} "${content}")
    list(APPEND batch_files ${batch_file})
  endif()
  # The batched sources leave the target (not marked header-only: that mark would hold for every
  # target of the folder, and another may compile one of them itself).
  list(REMOVE_ITEM sources ${batchable})
  set_property(TARGET ${target} PROPERTY SOURCES ${sources} ${batch_files})
  # GCC takes an anonymous namespace in an included source for one in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Written only when its list changed, so a new configure does not rebuild the batch.
macro(ov_write_unity_batch target index content)
  set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/batch_${index}.cc)
  file(CONFIGURE OUTPUT ${batch_file} CONTENT "// Generated: the sources of one compile of ${target}.\n${content}")
endmacro()

# ov_module(name STATIC|SHARED SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [OWN_UNITS ...])
# A library whose public headers are included as "<folder>/<file>.h" from the repository root.
function(ov_module name kind)
  cmake_parse_arguments(M "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;OWN_UNITS" ${ARGN})
  add_library(${name} ${kind} ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  if(kind STREQUAL "SHARED")
    # Private libraries find each other beside themselves, in the build and the install tree.
    set_target_properties(${name} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/../lib")
    install(TARGETS ${name} LIBRARY DESTINATION lib)
  endif()
  ov_warnings(${name})
  ov_unity(${name} OWN_UNITS ${M_OWN_UNITS})
endfunction()

# gtkmm is large: its precompiled header takes a minute and 250 MB each time it is built. It is
# built twice, once as position-independent library code and once as program code (GCC refuses a
# header built with the other), and every widget target reuses one of the two.
add_library(ov_gtkmm_pch_library OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/anchor.cc)
add_executable(ov_gtkmm_pch_program ${CMAKE_SOURCE_DIR}/cmake/pch/program_anchor.cc)
set_target_properties(ov_gtkmm_pch_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
foreach(owner ov_gtkmm_pch_library ov_gtkmm_pch_program)
  target_link_libraries(${owner} PRIVATE PkgConfig::GTKMM)
  target_precompile_headers(${owner} PRIVATE <gtkmm.h>)
  ov_warnings(${owner})
endforeach()

function(ov_gtkmm_pch target)
  get_target_property(type ${target} TYPE)
  get_target_property(test_code ${target} OV_TEST_CODE)
  if(test_code)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ov_test_pch_gtkmm)
  elseif(type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} REUSE_FROM ov_gtkmm_pch_program)
  else()
    target_precompile_headers(${target} REUSE_FROM ov_gtkmm_pch_library)
  endif()
endfunction()

# Test code is compiled for the speed of building it: at -Og without debug info a test compiles about
# a third faster, and the libraries it tests keep the build's flags. A failed check names its file
# and line by itself; ORVANTA_TEST_DEBUG_INFO keeps the build's flags for a debugger. The sanitizer
# and fuzz builds keep theirs: their reports name the line of each frame.
set(OV_TEST_CODE_FLAGS "")
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND NOT ORVANTA_SANITIZE AND NOT ORVANTA_FUZZ
   AND NOT ORVANTA_TEST_DEBUG_INFO)
  set(OV_TEST_CODE_FLAGS -Og -g0)
endif()
# Most tests get -pthread from GLib's flags; all of them and their precompiled headers have it, as
# GCC takes no header built without the _REENTRANT it defines.
list(APPEND OV_TEST_CODE_FLAGS -pthread)

# The tests' precompiled headers: GoogleTest, JSON and the standard library, one with gtkmm for the
# tests whose libraries bring it. They are built with the tests' flags: GCC takes no header built
# with others.
if(ORVANTA_TESTS)
  set(ov_test_pch_headers <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <algorithm> <chrono>
      <filesystem> <functional> <map> <memory> <optional> <ranges> <string> <variant> <vector>)
  foreach(kind plain gtkmm)
    add_executable(ov_test_pch_${kind} ${CMAKE_SOURCE_DIR}/cmake/pch/program_anchor.cc)
    set_target_properties(ov_test_pch_${kind} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
    target_link_libraries(ov_test_pch_${kind} PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
    target_compile_options(ov_test_pch_${kind} PRIVATE ${OV_TEST_CODE_FLAGS})
    ov_warnings(ov_test_pch_${kind})
  endforeach()
  target_link_libraries(ov_test_pch_gtkmm PRIVATE PkgConfig::GTKMM)
  target_precompile_headers(ov_test_pch_plain PRIVATE ${ov_test_pch_headers})
  target_precompile_headers(ov_test_pch_gtkmm PRIVATE <gtkmm.h> ${ov_test_pch_headers})
endif()

# Whether a target's compiles see gtkmm: it links it, or a library it links passes it on.
function(ov_compiles_with_gtkmm target result)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    # $<LINK_ONLY:...> and other expressions link without passing headers on.
    if(item IN_LIST seen OR item MATCHES "^\\$<")
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "PkgConfig::GTKMM")
      set(found TRUE)
      break()
    endif()
    if(TARGET ${item})
      get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND queue ${next})
      endif()
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Run once every target exists: a test's libraries may be declared after it.
function(ov_choose_test_pch target)
  get_target_property(chosen ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(chosen)
    return()
  endif()
  ov_compiles_with_gtkmm(${target} with_gtkmm)
  if(with_gtkmm)
    target_precompile_headers(${target} REUSE_FROM ov_test_pch_gtkmm)
  else()
    target_precompile_headers(${target} REUSE_FROM ov_test_pch_plain)
  endif()
endfunction()

# ov_add_test(name SOURCES ... LIBS ... LABELS unit|ui|cloud|e2e|pdf [asan] [FIXTURES ...] [ENV ...]
#             [TIMEOUT seconds] [SHARDS n] [OWN_UNITS ...])
# FIXTURES devcloud: one of the shared dev clouds; devcloud_own: the cloud no other test changes.
# One CTest test per executable; with SHARDS n, n tests name/0of<n> .. name/<n-1>of<n>, each
# running its share of the program's tests (GoogleTest's own sharding) with the same properties,
# so CTest runs them side by side. Tests labelled "asan" are also built and run by the sanitizer
# build (target ov_asan_tests).
if(NOT TARGET ov_asan_tests)
  add_custom_target(ov_asan_tests)
endif()
# One CTest test running the program `target`; `shard` is empty or "index;count".
function(ov_add_ctest test target shard labels fixtures timeout env)
  # Screen tests each get an X server of their own (tests/support/on_own_display says why).
  if("ui" IN_LIST labels OR "e2e" IN_LIST labels)
    add_test(NAME ${test} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/on_own_display $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${test} COMMAND ${target})
  endif()
  # Tests against the dev cloud share a server and its seeded logins, so they run one at a time
  # per server, beside the unit and UI tests. They are dealt out in turn to ORVANTA_DEVCLOUDS
  # servers, whose chains run side by side; the shards of one program too.
  set(cloud_run ${ORVANTA_DEVCLOUD_RUN}_0)
  if("devcloud_own" IN_LIST fixtures)
    set(cloud_run ${ORVANTA_DEVCLOUD_RUN}_own)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK devcloud_own)
  elseif("devcloud" IN_LIST fixtures)
    get_property(dealt GLOBAL PROPERTY OV_DEVCLOUD_TESTS_DEALT)
    if(NOT dealt)
      set(dealt 0)
    endif()
    math(EXPR cloud "${dealt} % ${ORVANTA_DEVCLOUDS}")
    math(EXPR dealt "${dealt} + 1")
    set_property(GLOBAL PROPERTY OV_DEVCLOUD_TESTS_DEALT ${dealt})
    set(cloud_run ${ORVANTA_DEVCLOUD_RUN}_${cloud})
    list(TRANSFORM fixtures REPLACE "^devcloud$" "devcloud_${cloud}")
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK devcloud_${cloud})
  elseif("cloud" IN_LIST labels OR "e2e" IN_LIST labels)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK devcloud_0)
  endif()
  # A test past half the program's time-out is ended by the watchdog of tests/support/test_main.cc,
  # which names it and the line it waits at; the tests after it in the program are lost either way.
  math(EXPR watchdog "${timeout} / 2")
  set(environment "ORVANTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "ORVANTA_BUILD_DIR=${CMAKE_BINARY_DIR}"
      "ORVANTA_DEVCLOUD_ENDPOINTS=${cloud_run}/endpoints.json"
      "ORVANTA_TEST_WATCHDOG_SECONDS=${watchdog}" ${env})
  if(shard)
    list(GET shard 0 index)
    list(GET shard 1 count)
    list(APPEND environment GTEST_SHARD_INDEX=${index} GTEST_TOTAL_SHARDS=${count})
    # A shard left without tests would pass having run nothing: more shards than tests.
    set_tests_properties(${test} PROPERTIES
      FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
  endif()
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
    ENVIRONMENT "${environment}")
  if(fixtures)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
endfunction()

function(ov_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS;FIXTURES;ENV;OWN_UNITS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock ov_test_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  ov_warnings(${name})
  target_compile_options(${name} PRIVATE ${OV_TEST_CODE_FLAGS})
  set_property(TARGET ${name} PROPERTY OV_TEST_CODE ON)
  # A deferred call reads its variables when it runs: the name goes in as text.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL ov_choose_test_pch [[${name}]])")
  ov_unity(${name} OWN_UNITS ${T_OWN_UNITS})
  # A failed check names its file and line by itself, and some 200 programs each holding the line
  # tables of every library they link made a 4 GB build tree (a CI machine ran out of disk). The
  # sanitizer build keeps them, compressed: its reports name the line of each frame. Its programs
  # are not position-independent: the sanitizers' check data took 50 MB of relocations in each.
  if(ORVANTA_SANITIZE)
    target_link_options(${name} PRIVATE -no-pie -Wl,--compress-debug-sections=zlib)
  elseif(NOT ORVANTA_TEST_DEBUG_INFO)
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_SHARDS)
    ov_add_ctest(${name} ${name} "" "${T_LABELS}" "${T_FIXTURES}" ${T_TIMEOUT} "${T_ENV}")
  else()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
      ov_add_ctest(${name}/${index}of${T_SHARDS} ${name} "${index};${T_SHARDS}" "${T_LABELS}"
                   "${T_FIXTURES}" ${T_TIMEOUT} "${T_ENV}")
    endforeach()
  endif()
  if("asan" IN_LIST T_LABELS)
    add_dependencies(ov_asan_tests ${name})
  endif()
endfunction()

# ov_add_bench(name SOURCES ... LIBS ...)
function(ov_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  ov_warnings(${name})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, so new modules need no edit here.
function(ov_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ov_app_component(name SOURCES ... [PUBLIC_LIBS ...] [OWN_UNITS ...]) — one folder of the application library.
# Each is a static library; app/CMakeLists.txt links every component into liborvanta_app.so.
function(ov_app_component name)
  cmake_parse_arguments(C "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;OWN_UNITS" ${ARGN})
  ov_module(${name} STATIC SOURCES ${C_SOURCES} PUBLIC_LIBS ${C_PUBLIC_LIBS} PRIVATE_LIBS ${C_PRIVATE_LIBS}
            OWN_UNITS ${C_OWN_UNITS})
  set_property(GLOBAL APPEND PROPERTY ORVANTA_APP_COMPONENTS ${name})
endfunction()
