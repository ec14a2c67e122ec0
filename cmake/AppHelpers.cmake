# Warnings for our own code only.
set(KORVINA_WARNINGS -Wall -Wextra -Wpedantic)
set(KORVINA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer)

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

# app_add_test(name SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest executable, discovered by CTest; runs headless.
function(app_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  _korvina_common(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()

# app_add_executable(name SOURCES ... [LIBS ...])
function(app_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _korvina_common(${name})
endfunction()
