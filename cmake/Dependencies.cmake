find_package(Boost 1.74 REQUIRED COMPONENTS regex)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Makes the target deps::<name> from pkg-config modules.
function(add_dependency name)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
    # Their feature-test macros would contradict the precompiled headers.
    set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "")
    add_library(deps::${name} ALIAS PkgConfig::${name})
endfunction()

add_dependency(crypto libcrypto++)
add_dependency(curl libcurl)
add_dependency(fonts fontconfig)
add_dependency(icu icu-uc)
add_dependency(json RapidJSON)
add_dependency(jsoncpp jsoncpp)
add_dependency(lua luajit)
add_dependency(mixer SDL2_mixer)
add_dependency(sdl sdl2)
add_dependency(sdl_extras SDL2_image SDL2_ttf)
add_dependency(sound_files sndfile)
add_dependency(sqlite sqlite3)
add_dependency(tls openssl)
add_dependency(xml tinyxml2)
add_dependency(zip libzip)
add_dependency(zlib zlib)
add_compile_definitions(RAPIDJSON_HAS_STDSTRING=1 BOOST_BEAST_USE_STD_STRING_VIEW BOOST_BIND_GLOBAL_PLACEHOLDERS)

# Headers only: the library is loaded by a JVM and never starts one.
set(PELMORA_JDK /usr/lib/jvm/default-java CACHE PATH "The JDK whose jni.h is used")
add_library(deps::jni INTERFACE IMPORTED)
target_include_directories(deps::jni INTERFACE ${PELMORA_JDK}/include ${PELMORA_JDK}/include/linux)
