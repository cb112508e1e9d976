# Sets <result> to the C++ sources below FOLDERS, less those below EXCEPT.
function(find_sources result)
    cmake_parse_arguments(arg "" "" "FOLDERS;EXCEPT" ${ARGN})
    list(TRANSFORM arg_FOLDERS APPEND "/*.cpp")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${arg_FOLDERS})
    foreach(folder IN LISTS arg_EXCEPT)
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Makes the target <name>, which precompiles <headers> for the targets that reuse it.
#
# A precompiled header holds its own path and so differs between checkouts. It is therefore never taken from
# ccache, which is given a checksum of what it was made from instead.
function(add_precompiled_headers name)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${name} OBJECT ${source})
    target_precompile_headers(${name} PRIVATE ${ARGN})
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch.sum CONTENT "${ARGN}" @ONLY)
endfunction()

set(standard_headers
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <deque> <filesystem> <fstream> <functional> <map>
    <memory> <mutex> <optional> <random> <set> <span> <sstream> <string> <thread> <unordered_map> <variant> <vector>)
add_precompiled_headers(pch_standard ${standard_headers})

# One row of the architecture: a static library of everything below FOLDERS.
function(add_layer name)
    cmake_parse_arguments(arg "" "" "FOLDERS;EXCEPT;INCLUDES;USES" ${ARGN})
    find_sources(sources FOLDERS ${arg_FOLDERS} EXCEPT ${arg_EXCEPT})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${arg_INCLUDES})
    target_link_libraries(${name} PUBLIC ${arg_USES})
    target_precompile_headers(${name} REUSE_FROM pch_standard)
    set_property(GLOBAL APPEND PROPERTY PELMORA_OBJECTS $<TARGET_OBJECTS:${name}>)
endfunction()

# Lets <target> see one game variant. For the second, a header below second_variant/ hides its namesake.
function(compile_as_variant target variant)
    if(variant STREQUAL "varnel")
        target_compile_definitions(${target} PRIVATE GAME_VARIANT=Varnel)
    else()
        target_compile_definitions(${target} PRIVATE GAME_VARIANT=Tessaro)
        target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/second_variant)
    endif()
endfunction()
