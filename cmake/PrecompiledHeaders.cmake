# The outside headers nearly every file includes, parsed once per target instead of once per file: the
# JSON library alone costs each file 2 s under the sanitizers, GoogleTest another 1.4 s. The tests share
# one header; the engine and the game each build their own. GCC refuses a header built with other
# flags or macros, and -Winvalid-pch under -Werror makes that an error instead of a silent slow build.
# Only the Debug builds (tools/test) use them: the optimised builds compile every file on its own, which
# keeps a file that leans on the header instead of including what it uses from passing CI, and GCC 12
# at -O3 reports false string overflows when the header puts the standard library first.
option(QUVARDE_DEBUG_PCH "Precompile the outside headers most files include in Debug builds" ON)
if(QUVARDE_DEBUG_PCH AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(QUVARDE_PCH ON)
else()
  set(QUVARDE_PCH OFF)
endif()

# ccache caches a file built on a precompiled header only when told that the header's macros and time
# stamps may be trusted; without that it runs the compiler on every such file.
if(QUVARDE_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(QUVARDE_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <set> <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h> <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <nlohmann/json.hpp>)
set(QUVARDE_TEST_PCH_HEADERS ${QUVARDE_PCH_HEADERS} <gtest/gtest.h>)

# Gives the library TARGET its own precompiled header: GCC takes one only where every macro it was built
# with is defined alike, and each library defines its own export macro.
function(quvarde_precompile target)
  if(QUVARDE_PCH)
    target_precompile_headers(${target} PRIVATE ${QUVARDE_PCH_HEADERS})
  endif()
endfunction()

# Gives the test target TARGET the tests' precompiled header, built by the first target given it and
# reused by the others, which all share its flags.
function(quvarde_precompile_test target)
  if(NOT QUVARDE_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY QUVARDE_TEST_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${QUVARDE_TEST_PCH_HEADERS})
    set_property(GLOBAL PROPERTY QUVARDE_TEST_PCH_OWNER ${target})
  endif()
endfunction()
