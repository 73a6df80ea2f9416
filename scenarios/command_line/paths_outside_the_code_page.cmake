# Runs nimbrel-sim on a module, scripts and a timeline whose paths hold
# characters that no ANSI code page of Windows has, and checks that each is
# used and named as it is: Windows hands such arguments only to a program
# that takes them wide.
#
#   -DPROGRAM=...   the program, after the cross-compiling emulator if any
#   -DMODULE=...    the module file, copied into the folder
#   -DWORK_DIR=...  a scratch folder
cmake_minimum_required(VERSION 3.25)

set(folder "${WORK_DIR}/cjk 模块")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${folder}")
get_filename_component(suffix "${MODULE}" LAST_EXT)
set(module "${folder}/模块${suffix}")
file(COPY_FILE "${MODULE}" "${module}")
file(WRITE "${folder}/场景.nsim" "cars 1\nmatch offline\nboost 0 0.8\nload\nrun 1\nexpect hidden 0\n")
# A script's word holds no space.
set(spaceless "${WORK_DIR}/模块")
file(MAKE_DIRECTORY "${spaceless}")
file(COPY_FILE "${MODULE}" "${spaceless}/模块${suffix}")
file(WRITE "${folder}/加载.nsim" "load ${spaceless}/模块${suffix}\nexpect timers 1\n")

# Runs the program with the arguments given, in a UTF-8 locale, which Wine
# reads its arguments in; fails unless it ends with `expected` and
# `stream` (out or err) holds each text after it.
function(run expected stream)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "ARGUMENTS;TEXTS")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${PROGRAM} ${ARG_ARGUMENTS}
                    INPUT_FILE /dev/null TIMEOUT 120
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REPLACE "\r\n" "\n" out "${out}")
    string(REPLACE "\r\n" "\n" err "${err}")
    if(NOT status STREQUAL expected)
        message(SEND_ERROR "${ARG_ARGUMENTS}: status ${status}, expected ${expected}\n${err}${out}")
        return()
    endif()
    foreach(text IN LISTS ARG_TEXTS)
        string(FIND "${${stream}}" "${text}" found)
        if(found EQUAL -1)
            message(SEND_ERROR "${ARG_ARGUMENTS}: the output lacks\n  ${text}\n${err}${out}")
        endif()
    endforeach()
endfunction()

run(0 out ARGUMENTS --module "${module}" --timeline "${folder}/时间线.svg" "${folder}/场景.nsim")
if(NOT EXISTS "${folder}/时间线.svg")
    message(SEND_ERROR "the timeline ${folder}/时间线.svg was not written")
endif()
run(0 out ARGUMENTS "${folder}/加载.nsim")
# Named as it is, in the module's path and in the reason.
run(0 out ARGUMENTS --module "${folder}/缺失${suffix}" --version
    TEXTS "cjk 模块" "缺失${suffix}\n" "cannot load the module " "缺失${suffix}: ")
run(2 err ARGUMENTS "${folder}/无.nsim"
    TEXTS "nimbrel-sim: cannot read the script ${folder}/无.nsim: No such file or directory\n")
