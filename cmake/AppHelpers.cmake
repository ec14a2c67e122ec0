# Warnings for our own code only.
set(KORVINA_WARNINGS -Wall -Wextra -Wpedantic)
# UBSan stops at its first report, as ASan does, so a report fails the test that made it.
set(KORVINA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)

function(_korvina_common target)
  target_compile_options(${target} PRIVATE ${KORVINA_WARNINGS})
  if(KORVINA_SANITIZE)
    target_compile_options(${target} PRIVATE ${KORVINA_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${KORVINA_SANITIZER_FLAGS})
  endif()
endfunction()

# app_add_library(name SOURCES ... [LIBS ...])
# An object library; the shared App library collects the objects of them all.
function(app_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  _korvina_common(${name})
  set_property(GLOBAL APPEND PROPERTY KORVINA_APP_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY KORVINA_APP_DEPENDENCIES ${ARG_LIBS})
endfunction()

# The test run's local backend has a folder of its own, apart from the one scripts/run uses;
# its info.json describes it (address, keys, database).
set(KORVINA_TEST_BACKEND_FOLDER local-backend-test)
set(KORVINA_LOCAL_BACKEND_INFO ${CMAKE_BINARY_DIR}/${KORVINA_TEST_BACKEND_FOLDER}/info.json)

# app_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [BACKEND])
# One GoogleTest executable, discovered by CTest; runs headless. BACKEND makes its tests
# depend on the local backend fixture, which CTest starts once before them.
function(app_add_test name)
  cmake_parse_arguments(ARG "BACKEND" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  _korvina_common(${name})
  target_compile_definitions(${name} PRIVATE
    KORVINA_LOCAL_BACKEND_INFO="${KORVINA_LOCAL_BACKEND_INFO}")
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS ${ARG_LABELS})
  endif()
  if(ARG_BACKEND)
    list(APPEND props FIXTURES_REQUIRED local_backend)
  endif()
  if(KORVINA_SANITIZE)
    # What Qt's own libraries keep at exit is theirs to free, not a fault of ours.
    list(APPEND props ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/support/leak_suppressions.txt")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 PROPERTIES ${props})
endfunction()

# app_add_executable(name SOURCES ... [LIBS ...])
function(app_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _korvina_common(${name})
endfunction()
