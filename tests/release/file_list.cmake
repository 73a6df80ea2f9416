# require_file_list(FOLDER WHAT EXPECTED...): fails, listing both, unless the
# files under FOLDER (paths relative to it, folders left out) are exactly
# EXPECTED. WHAT names the folder in the message.
function(require_file_list folder what)
    set(expected ${ARGN})
    list(SORT expected)
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT found)
    if(NOT found STREQUAL expected)
        list(JOIN expected "\n  " expected_lines)
        list(JOIN found "\n  " found_lines)
        message(FATAL_ERROR "${what} holds\n  ${found_lines}\nnot\n  ${expected_lines}")
    endif()
endfunction()
