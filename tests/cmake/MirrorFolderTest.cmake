# Builds a small project that mirrors a folder, then changes the folder and builds again, twice. Run as a script with
# MIRROR (the file under test), GENERATOR and WORK (a folder of its own, emptied first).
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(status)
        message(FATAL_ERROR "${ARGN} failed:\n${output}")
    endif()
endfunction()

function(build_and_expect)
    run(${CMAKE_COMMAND} --build ${WORK}/build)
    file(GLOB_RECURSE files RELATIVE ${WORK}/copy ${WORK}/copy/*)
    list(SORT files)
    if(NOT files STREQUAL ARGN)
        message(FATAL_ERROR "the copy holds \"${files}\", not \"${ARGN}\"")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/source/a.txt "a")
file(WRITE ${WORK}/source/b/c.txt "c")
file(WRITE ${WORK}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Mirror NONE)
include(${MIRROR})
mirror_folder(copy.stamp ${WORK}/source ${WORK}/copy)
add_custom_target(copy ALL DEPENDS copy.stamp)
")
run(${CMAKE_COMMAND} -S ${WORK}/project -B ${WORK}/build -G ${GENERATOR})
build_and_expect(a.txt b/c.txt)

# A file that the build makes there from elsewhere stays.
file(WRITE ${WORK}/copy/made.txt "made")
file(REMOVE ${WORK}/source/a.txt)
file(RENAME ${WORK}/source/b/c.txt ${WORK}/source/b/d.txt)
build_and_expect(b/d.txt made.txt)

# A file moved to another folder moves in the copy too, though it is older than the last copy.
file(RENAME ${WORK}/source/b/d.txt ${WORK}/source/e.txt)
build_and_expect(e.txt made.txt)
