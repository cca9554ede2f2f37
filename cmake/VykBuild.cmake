# Settings and helpers shared by every target of the tree.
include_guard(GLOBAL)
include(GenerateExportHeader)
include(GoogleTest)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Every deliverable, simulator, test and tool lands in one folder, as an installed program
# finds its libraries beside itself.
set(VYK_OUTPUT_DIR "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${VYK_OUTPUT_DIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${VYK_OUTPUT_DIR}")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(VYK_EXPORT_INCLUDE_DIR "${CMAKE_BINARY_DIR}/include")

find_program(VYK_CCACHE ccache)
if(VYK_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${VYK_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VYK_CCACHE}")
endif()

if(VYK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # clang links its static runtime into programs only, so libraries linked with
  # -Wl,--no-undefined lack its names: every target takes the shared runtime, as with g++.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE _vyk_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(_vyk_asan_dir "${_vyk_asan_runtime}" DIRECTORY)
    add_link_options(-shared-libsan "-Wl,-rpath,${_vyk_asan_dir}")
    # libFuzzer's programs name the C++ library before the runtime, whose allocator and
    # interceptors must come first: their tests preload it.
    set(VYK_FUZZ_PRELOAD "${_vyk_asan_runtime}")
  endif()
elseif(VYK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(Threads REQUIRED)

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, so each area
# owns its own list and areas do not touch one another's files.
# vyk_add_subfolders([EXCLUDE <folder>...]) leaves out folders the caller adds itself.
macro(vyk_add_subfolders)
  cmake_parse_arguments(_vyk_sub "" "" "EXCLUDE" ${ARGN})
  file(GLOB _vyk_children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _vyk_children)
  foreach(_vyk_child ${_vyk_children})
    if(_vyk_child IN_LIST _vyk_sub_EXCLUDE)
      continue()
    endif()
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_vyk_child}/CMakeLists.txt")
      add_subdirectory(${_vyk_child})
    endif()
  endforeach()
endmacro()

# Warnings for our own code only; outside headers come in as system includes.
function(vyk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vyk_add_library(<target> [SHARED|STATIC] EXPORT <MACRO_PREFIX> SOURCES ... [LIBS ...] [IMAGING])
# A shared library gets hidden visibility and one export header <target>_export.h with the macro
# <MACRO_PREFIX>_API. IMAGING keeps floating-point steps exact (no contraction, no fast-math).
function(vyk_add_library target)
  cmake_parse_arguments(ARG "SHARED;STATIC;IMAGING" "EXPORT" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  if(ARG_STATIC)
    add_library(${target} STATIC ${ARG_SOURCES})
  else()
    add_library(${target} SHARED ${ARG_SOURCES})
  endif()
  vyk_warnings(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}" "${VYK_EXPORT_INCLUDE_DIR}")
  if(ARG_EXPORT)
    generate_export_header(${target}
      BASE_NAME ${ARG_EXPORT}
      EXPORT_MACRO_NAME ${ARG_EXPORT}_API
      EXPORT_FILE_NAME "${VYK_EXPORT_INCLUDE_DIR}/${target}_export.h")
  endif()
  if(ARG_IMAGING)
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
endfunction()

# vyk_add_test(<target> SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program; each test case becomes a CTest test. Labels: "display" for tests that
# need a window system (run offscreen), "slow" for the long ones.
function(vyk_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/ThreadsAtExit.cpp")
  vyk_warnings(${target})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${VYK_EXPORT_INCLUDE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# vyk_add_benchmark(<target> SOURCES ... [LIBS ...] [OPENCV] [OPENCV_COMPONENTS ...])
# OPENCV: the peer run beside ours is OpenCV (core and imgproc, plus OPENCV_COMPONENTS such as
# the contrib module ximgproc); where it is not installed there is nothing to
# compare, and the benchmark is left out.
function(vyk_add_benchmark target)
  cmake_parse_arguments(ARG "OPENCV" "" "SOURCES;LIBS;OPENCV_COMPONENTS" ${ARGN})
  if(ARG_OPENCV)
    find_package(OpenCV QUIET COMPONENTS core imgproc ${ARG_OPENCV_COMPONENTS})
    if(NOT OpenCV_FOUND)
      return()
    endif()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  vyk_warnings(${target})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${VYK_EXPORT_INCLUDE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  if(ARG_OPENCV)
    target_include_directories(${target} SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${OpenCV_LIBS})
  endif()
endfunction()

# vyk_fuzz_library(<library> <result variable>)
# libFuzzer is guided by coverage: with clang the library is built once more, from the same
# sources and settings, with the fuzzer's instrumentation, and the variable names that copy;
# otherwise it names the library itself.
function(vyk_fuzz_library library result)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(${result} ${library} PARENT_SCOPE)
    return()
  endif()
  set(copy ${library}_fuzz)
  if(NOT TARGET ${copy})
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/]")
    add_library(${copy} STATIC ${sources})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
      get_target_property(value ${library} ${property})
      if(value)
        set_property(TARGET ${copy} PROPERTY ${property} "${value}")
      endif()
      get_target_property(value ${library} INTERFACE_${property})
      if(value)
        set_property(TARGET ${copy} PROPERTY INTERFACE_${property} "${value}")
      endif()
    endforeach()
    target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  set(${result} ${copy} PARENT_SCOPE)
endfunction()

# vyk_add_fuzz(<target> SOURCES ... [LIBS ...] [SEEDS <folder>] [RUNS <n>])
# The sources define LLVMFuzzerTestOneInput. With clang it is a libFuzzer program; with g++ the
# same entry point is linked to a replay main that feeds the seeds and a fixed number of
# deterministic mutations of them. Either way CTest runs it for a bounded number of inputs.
function(vyk_add_fuzz target)
  cmake_parse_arguments(ARG "" "SEEDS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 2000)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  vyk_warnings(${target})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${VYK_EXPORT_INCLUDE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set(seed_dir "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # libFuzzer writes new inputs into its first folder: a corpus in the build tree, so the
    # seeds in the source tree stay as committed.
    set(corpus_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus")
    file(MAKE_DIRECTORY "${corpus_dir}")
    add_test(NAME fuzz.${target} COMMAND ${target} -runs=${ARG_RUNS} -seed=1 ${corpus_dir} ${seed_dir})
    if(VYK_FUZZ_PRELOAD)
      set_tests_properties(fuzz.${target} PROPERTIES ENVIRONMENT "LD_PRELOAD=${VYK_FUZZ_PRELOAD}")
    endif()
  else()
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
    add_test(NAME fuzz.${target} COMMAND ${target} ${ARG_RUNS} ${seed_dir})
  endif()
  set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
