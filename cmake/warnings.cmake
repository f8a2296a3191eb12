# Warning and sanitizer flags shared by every target of the project.
add_library(orv_flags INTERFACE)
if(MSVC)
  # The sources are UTF-8 (the Japanese texts); MSVC reads them so only when told.
  target_compile_options(orv_flags INTERFACE /W4 /utf-8 /permissive-)
  if(ORV_WERROR)
    target_compile_options(orv_flags INTERFACE /WX)
  endif()
else()
  target_compile_options(orv_flags INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  if(ORV_WERROR)
    target_compile_options(orv_flags INTERFACE -Werror)
  endif()
endif()
# GCC 12 reports an overlap inside libstdc++'s own std::string code wherever a concatenation such
# as "(" + text is inlined at -O2 and above (GCC bug 105329, a false positive fixed in GCC 13): the
# warning is off for those compilers only, so that every build type stays clean with -Werror.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(orv_flags INTERFACE -Wno-restrict)
endif()
if(ORV_SANITIZE)
  set(_orv_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(orv_flags INTERFACE ${_orv_san})
  target_link_options(orv_flags INTERFACE ${_orv_san})
endif()

if(ORV_TSAN)
  # The threads that share a huge drawing's work, checked for data races.
  set(_orv_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(orv_flags INTERFACE ${_orv_tsan})
  target_link_options(orv_flags INTERFACE ${_orv_tsan})
endif()

if(ORV_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets add the fuzzer's main.
  target_compile_options(orv_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# A library of one subsystem: every .cpp of its folder, warnings on.
function(orv_library name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC orv_flags ${ARGN})
endfunction()
