# Runs `cmake/debian-packages install` on stand-ins for apt-get, dpkg-query
# and sleep (tests/debian_packages/): no package is installed, and apt-get
# finds the package manager's lock held by another process as each case says.
# Checks the status, what it said on standard error, and the apt-get and
# sleep commands it ran, in their order. It installs only as root: run by
# anyone else, the test says so and is skipped.
#
#     cmake -DSCRIPT=<cmake/debian-packages> -DWORK_DIR=<scratch directory> -P debian_packages_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT user STREQUAL "0")
    message("SKIPPED: cmake/debian-packages installs only as root")
    return()
endif()

set(stand_ins ${CMAKE_CURRENT_LIST_DIR}/debian_packages)
set(calls ${WORK_DIR}/calls)
set(failures "")
set(packages "cmake ninja-build clang clang-tidy clang-format shellcheck libclang-rt-14-dev libgtest-dev libbenchmark-dev libedit-dev")
set(install "install -y --no-install-recommends ${packages}")
set(waiting "debian-packages: waiting up to 10 minutes for the package manager's lock, which process 4242 (unattended-upgr) holds\n")

# check(NAME LOCK STATUS STDERR LAST_LINE CALL...): installs the tidy leg's
# packages with STAND_IN_APT=LOCK and checks the status, the whole standard
# error, the last line of standard output, where apt-get's own lines go, and
# the calls, each "apt-get ARGUMENTS" or "sleep SECONDS".
function(check name lock expected_status expected_stderr last_line)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    file(TOUCH ${calls})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "PATH=${stand_ins}:$ENV{PATH}" "STAND_IN_CALLS=${calls}"
                "STAND_IN_APT=${lock}" ${SCRIPT} install tidy
        TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(STRINGS ${calls} made)
    list(TRANSFORM made REPLACE "^-o DPkg::Lock::Timeout=" "apt-get -o DPkg::Lock::Timeout=")
    set(problems "")
    if(NOT status STREQUAL expected_status)
        string(APPEND problems "\n  status ${status}, expected ${expected_status}")
    endif()
    if(NOT err STREQUAL expected_stderr)
        string(APPEND problems "\n  standard error:\n[${err}]\n  expected:\n[${expected_stderr}]")
    endif()
    if(NOT made STREQUAL ARGN)
        list(JOIN made "\n    " made_lines)
        list(JOIN ARGN "\n    " expected_lines)
        string(APPEND problems "\n  it ran\n    ${made_lines}\n  not\n    ${expected_lines}")
    endif()
    if(NOT out MATCHES "(^|\n)${last_line}\n$")
        string(APPEND problems "\n  its standard output does not end with \"${last_line}\":\n${out}")
    endif()
    if(out MATCHES "lock")
        string(APPEND problems "\n  apt-get's lines of the lock passed:\n${out}")
    endif()
    if(problems)
        set(failures "${failures}\n${name}:${problems}" PARENT_SCOPE)
    endif()
endfunction()

# No lock held: update, then install, each told to wait the whole time.
check(no_lock "" 0 "" "Setting up the stand-in packages"
    "apt-get -o DPkg::Lock::Timeout=600 update" "apt-get -o DPkg::Lock::Timeout=600 ${install}")

# The lists' lock, on which apt-get update fails at once: said once, tried
# again every 5 seconds, and the time waited counts against install's wait.
check(lists_lock_then_free "lists 2" 0 "${waiting}" "Setting up the stand-in packages"
    "apt-get -o DPkg::Lock::Timeout=600 update" "sleep 5"
    "apt-get -o DPkg::Lock::Timeout=595 update" "sleep 5"
    "apt-get -o DPkg::Lock::Timeout=590 update"
    "apt-get -o DPkg::Lock::Timeout=590 ${install}")

# dpkg's lock, which apt-get waits for itself, saying so once a second.
check(dpkg_lock_then_free "dpkg 3" 0 "${waiting}" "Setting up the stand-in packages"
    "apt-get -o DPkg::Lock::Timeout=600 update" "apt-get -o DPkg::Lock::Timeout=600 ${install}")

# A lock held for good: after 10 minutes it fails naming the process.
set(updates "apt-get -o DPkg::Lock::Timeout=600 update")
foreach(left RANGE 595 0 -5)
    list(APPEND updates "sleep 5" "apt-get -o DPkg::Lock::Timeout=${left} update")
endforeach()
check(lists_lock_held "lists always" 100
    "${waiting}debian-packages: the package manager's lock is still held by process 4242 (unattended-upgr) after 10 minutes: apt-get update failed (status 100)\n"
    "Reading package lists..."
    ${updates})
check(dpkg_lock_held "dpkg timeout" 100
    "${waiting}debian-packages: the package manager's lock is still held by process 4242 (unattended-upgr) after 10 minutes: apt-get ${install} failed (status 100)\n"
    "Reading package lists... Done"
    "apt-get -o DPkg::Lock::Timeout=600 update" "apt-get -o DPkg::Lock::Timeout=600 ${install}")

# Another failure is no lock: its status and message are handed on at once.
check(other_failure broken 100 "" "E: Unable to locate package clang-format"
    "apt-get -o DPkg::Lock::Timeout=600 update" "apt-get -o DPkg::Lock::Timeout=600 ${install}")

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
