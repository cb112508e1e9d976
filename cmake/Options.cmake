set(PELMORA_SANITIZERS "" CACHE STRING "Value of -fsanitize= for every target")
option(PELMORA_FUZZ "Link the fuzz targets with libFuzzer instead of the corpus replayer" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

add_compile_options(-Wall -Wextra -Wshadow -Wimplicit-fallthrough -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror)
add_compile_options(-pthread -fPIC -fno-semantic-interposition -fvisibility-inlines-hidden)
# The real target is 64-bit ARM, where char is unsigned, and the games rely on exact float steps.
add_compile_options(-funsigned-char -ffp-contract=off)
# The standard library comes first, so that no archive member is pulled in just for its copy of a standard template.
add_link_options(-fuse-ld=mold -lstdc++)
include_directories(${PROJECT_SOURCE_DIR})

if(PELMORA_SANITIZERS)
    add_compile_options(-fsanitize=${PELMORA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    file(RELATIVE_PATH ignore_list ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/sanitizer-ignore.txt)
    add_compile_options(-fsanitize-ignorelist=${ignore_list})
    add_link_options(-fsanitize=${PELMORA_SANITIZERS})
endif()

# No object holds the checkout's own path, so ccache also serves a clone in another folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=../../= -fdebug-compilation-dir=.)
set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
find_program(CCACHE ccache)
if(CCACHE)
    # ccache keeps its check of the headers' times: a header that changes while a file that includes it compiles
    # would otherwise have the old object filed under the new header.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
endif()
