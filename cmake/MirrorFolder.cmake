# Included, this file gives mirror_folder. Run as a script (cmake -DSOURCE=... -DDESTINATION=... -DRECORD=... -P), it
# does one copy.
#
# The copy brings every file of SOURCE into DESTINATION, and removes from DESTINATION each file that an earlier copy
# brought and SOURCE no longer has, so that a file deleted or renamed there is gone from the copy too. Files that came
# into DESTINATION from elsewhere stay. RECORD lists what the last copy brought, a path relative to both folders a line.
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
    if(EXISTS "${RECORD}")
        file(STRINGS "${RECORD}" brought)
        foreach(file IN LISTS brought)
            if(NOT file IN_LIST files)
                file(REMOVE "${DESTINATION}/${file}")
            endif()
        endforeach()
    endif()
    file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}")
    list(JOIN files "\n" lines)
    file(WRITE "${RECORD}" "${lines}\n")
    return()
endif()

# mirror_folder(STAMP SOURCE DESTINATION): a custom command whose output is the file STAMP, in the current binary
# folder, which copies as above whenever a file of SOURCE changes, comes or goes.
function(mirror_folder stamp source destination)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${source}/*)
    # Rewritten only when the list changes, which a file that goes changes too: the command depends on it.
    set(listed ${CMAKE_CURRENT_BINARY_DIR}/${stamp}.files)
    list(JOIN files "\n" lines)
    file(CONFIGURE OUTPUT ${listed} CONTENT "${lines}\n" @ONLY)
    add_custom_command(OUTPUT ${stamp} DEPENDS ${files} ${listed} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
                       COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DDESTINATION=${destination}
                               -DRECORD=${CMAKE_CURRENT_BINARY_DIR}/${stamp}.brought -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
                       COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                       COMMENT "Copying ${source}")
endfunction()
