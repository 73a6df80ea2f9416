# Makes the mingw-test zip of this build and its debug zip with cpack, checks
# them against their SHA256SUMS with sha256sum, unzips the first into an
# empty folder, checks the file list, the size, the stripped programs and
# libraries and the text files' line ends, and plays the demo from the
# unzipped folder alone by the commands that its INSTALL.txt gives, read
# from it: the Windows one under wine-run, and the Wine one as written,
# through sh, with the wine command of Debian's wine package. The programs
# find their DLLs and the module there, or nowhere. Then it reads an address
# in a function of each of our programs and DLLs back to the function and
# its source file, from the stripped file with the debug zip unzipped beside
# it, as docs/releases.md says to read a crash address.
#
#   -DCPACK=...        cpack
#   -DCPACK_CONFIG=... this build's CPackConfig.cmake
#   -DBINARY_DIR=...   this build's folder
#   -DBIN_DIR=...      where this build puts its programs and DLLs
#   -DCONFIG=...       the configuration to package
#   -DSHA256SUM=...    sha256sum
#   -DEMULATOR=...     what runs a Windows program (wine-run), a list; run
#                      alone, it starts Wine's server and boots the prefix
#   -DWINE_PREFIX=...  the Wine prefix that wine-run keeps for this build
#   -DMODULE=...       the module this build made
#   -DOBJDUMP=... -DNM=... -DADDR2LINE=...  binutils for Windows files
#   -DSOURCE_DIR=...   the checkout
#   -DSCRATCH=...      a folder for the zip and what it holds, emptied first
#   -DVERSION=...      the project's version

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

set(package_name "Nimbrel-${VERSION}-mingw-test")
set(debug_name "${package_name}-debug-symbols")
set(unpacked "${SCRATCH}/unpacked")
make_zip("${CPACK}" "${CPACK_CONFIG}" "${CONFIG}" "${SHA256SUM}" ${package_name}
         "${SCRATCH}/made" "${unpacked}" ALSO ${debug_name})

set(binaries NimbrelPlugin.dll nimbrel-sim.exe pluginsdk.dll libgcc_s_seh-1.dll
             libstdc++-6.dll libwinpthread-1.dll)
set(texts CHANGELOG.md INSTALL.txt LICENSE)
file(GLOB scenario_scripts RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/scenarios/*.nsim")
if(NOT "scenarios/demo.nsim" IN_LIST scenario_scripts)
    message(FATAL_ERROR "no scenarios/demo.nsim in ${SOURCE_DIR}")
endif()
set(expected ${binaries} ${texts} ${scenario_scripts})
list(TRANSFORM expected PREPEND "${package_name}/")
require_file_list("${unpacked}" "${package_name}.zip" ${expected})
set(folder "${unpacked}/${package_name}")

# Small enough to download at once: the programs and DLLs ship stripped.
set(limit 5000000)
file(SIZE "${SCRATCH}/made/${package_name}.zip" zip_size)
if(zip_size GREATER_EQUAL limit)
    message(FATAL_ERROR "${package_name}.zip has ${zip_size} bytes, not fewer than ${limit}")
endif()

# Each program and DLL of the zip is the copy that `cmake --install --strip`
# makes of this build's, and smaller than the file in this build's folder,
# which keeps its debug information.
set(stripped "${SCRATCH}/stripped")
file(REMOVE_RECURSE "${stripped}")
foreach(component IN ITEMS module simulator)
    run("cmake --install --strip --component ${component}"
        COMMAND ${CMAKE_COMMAND} --install "${BINARY_DIR}" --config "${CONFIG}" --strip
                --component ${component} --prefix "${stripped}")
endforeach()
set(problems "")
foreach(name IN LISTS binaries)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${stripped}/${name}"
                            "${folder}/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
        string(APPEND problems "\n  the zip's ${name} is not ${stripped}/${name}, the one that "
                               "`cmake --install --strip` makes of this build's")
    endif()
    file(SIZE "${folder}/${name}" shipped_size)
    file(SIZE "${BIN_DIR}/${name}" built_size)
    if(NOT shipped_size LESS built_size)
        string(APPEND problems "\n  the zip's ${name} (${shipped_size} bytes) is not smaller than "
                               "${BIN_DIR}/${name} (${built_size} bytes): one of them is not "
                               "as it should be, stripped in the zip and as built in the build")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${MODULE}" "${BIN_DIR}/NimbrelPlugin.dll"
                RESULT_VARIABLE differs)
if(differs)
    string(APPEND problems "\n  ${BIN_DIR}/NimbrelPlugin.dll is not the module this build made, "
                           "${MODULE}")
endif()
if(problems)
    message(FATAL_ERROR "The zip's programs and DLLs are wrong:${problems}")
endif()

# Windows' line ends in every text file, and otherwise the checkout's text.
require_windows_text("${folder}/INSTALL.txt")
foreach(name IN LISTS scenario_scripts ITEMS CHANGELOG.md LICENSE)
    require_windows_text("${folder}/${name}" "${SOURCE_DIR}/${name}")
endforeach()

# The demo's two commands in INSTALL.txt, each on a line of its own after two
# spaces: the one for Windows, and the one for Wine.
file(STRINGS "${folder}/INSTALL.txt" guide_lines)
set(windows_command "")
set(wine_command "")
set(wine_setup_command "")
foreach(line IN LISTS guide_lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^  (nimbrel-sim\\.exe [^ ].*demo\\.nsim)$")
        set(windows_command "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ].* wine nimbrel-sim\\.exe .*demo\\.nsim)$")
        set(wine_command "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ].* wine wineboot .*)$")
        set(wine_setup_command "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(windows_command STREQUAL "" OR wine_command STREQUAL "" OR wine_setup_command STREQUAL "")
    message(FATAL_ERROR "${folder}/INSTALL.txt gives no demo command for Windows "
                        "('  nimbrel-sim.exe ... demo.nsim'), none for Wine "
                        "('  ... wine nimbrel-sim.exe ... demo.nsim') or no setting up of "
                        "Wine's prefix ('  ... wine wineboot ...')")
endif()
require_texts("${folder}/INSTALL.txt" "NOT FOR THE GAME")

# require_demo_played(WHAT OUTPUT ERROR): the demo played to its end with
# every expect holding, printed a line for each of its cars as the plug-in
# hid it, and nothing on standard error: no message of Wine's.
function(require_demo_played what output error)
    if(NOT output MATCHES "(^|\n)-- scenarios[/\\\\]demo\\.nsim:")
        message(FATAL_ERROR "${what} did not play the demo:\n${output}")
    endif()
    if(NOT output MATCHES "(^|\n)[0-9]+\\.[0-9]+ cars ([0-9]+)")
        message(FATAL_ERROR "${what} printed no line for the demo's cars (--events):\n${output}")
    endif()
    math(EXPR last_car "${CMAKE_MATCH_2} - 1")
    foreach(car RANGE ${last_car})
        if(NOT output MATCHES "\n[0-9]+\\.[0-9]+ car ${car} hidden ")
            message(FATAL_ERROR "${what} printed no line for car ${car} hidden:\n${output}")
        endif()
    endforeach()
    if(NOT error STREQUAL "")
        message(FATAL_ERROR "${what} printed on standard error:\n${error}")
    endif()
endfunction()

# The program beside its module: the one it names and loads is the zip's.
run("nimbrel-sim.exe --version" IN "${folder}" OUTPUT version_report
    COMMAND ${EMULATOR} "${folder}/nimbrel-sim.exe" --version)
string(REGEX REPLACE "([.+])" "\\\\\\1" package_pattern "${package_name}")
if(NOT version_report MATCHES "module: [^\n]*${package_pattern}[/\\\\]NimbrelPlugin\\.dll\n"
   OR NOT version_report MATCHES "module version: \"${VERSION}\"\n")
    message(FATAL_ERROR "nimbrel-sim.exe --version in the zip's folder says:\n${version_report}")
endif()

# The Windows command, word for word, under wine-run.
string(REPLACE " " ";" windows_words "${windows_command}")
run("INSTALL.txt's Windows command, ${windows_command}," IN "${folder}"
    OUTPUT demo ERROR demo_errors COMMAND ${EMULATOR} ${windows_words})
require_demo_played("INSTALL.txt's Windows command, ${windows_command},"
                    "${demo}" "${demo_errors}")

# The Wine command as a person types it, in the Wine prefix of this build:
# the wine of PATH, not wine-run. Run alone first, wine-run starts the prefix's
# server and boots the prefix with its own streams closed, so that no Wine
# service that a first start would launch holds the command's output open.
find_program(wine wine NO_CACHE)
if(NOT wine)
    message(FATAL_ERROR "INSTALL.txt's Wine command needs the wine command, which Debian's "
                        "wine package gives: cmake/debian-packages install windows")
endif()
run("starting Wine" COMMAND ${EMULATOR})
run("INSTALL.txt's Wine command, ${wine_command}," IN "${folder}" OUTPUT demo ERROR demo_errors
    COMMAND ${CMAKE_COMMAND} -E env --unset=WINELOADER --unset=WINESERVER
            "WINEPREFIX=${WINE_PREFIX}" sh -c "${wine_command}")
require_demo_played("INSTALL.txt's Wine command, ${wine_command}," "${demo}" "${demo_errors}")

# Both Wine commands as a person types them on a machine where Wine has never
# run: the default prefix of a home of its own, which the first command sets
# up. Nothing of Wine's reaches the screen.
set(home "${SCRATCH}/home")
file(REMOVE_RECURSE "${home}")
file(MAKE_DIRECTORY "${home}")
set(fresh_machine ${CMAKE_COMMAND} -E env --unset=WINELOADER --unset=WINESERVER --unset=WINEPREFIX
                  --unset=WINEDEBUG --unset=WINEDLLOVERRIDES "HOME=${home}")
run("INSTALL.txt's setting up of Wine, ${wine_setup_command}," IN "${folder}"
    OUTPUT setup ERROR setup_errors COMMAND ${fresh_machine} sh -c "${wine_setup_command}")
if(NOT setup STREQUAL "" OR NOT setup_errors STREQUAL "" OR NOT IS_DIRECTORY "${home}/.wine")
    message(FATAL_ERROR "INSTALL.txt's ${wine_setup_command} printed [${setup}${setup_errors}] "
                        "or set up no ${home}/.wine")
endif()
run("INSTALL.txt's Wine command after it" IN "${folder}" OUTPUT demo ERROR demo_errors
    COMMAND ${fresh_machine} sh -c "${wine_command}")
require_demo_played("INSTALL.txt's Wine command in a new prefix, ${wine_command},"
                    "${demo}" "${demo_errors}")

# The debug zip: the debug file of each of our programs and DLLs, as this
# build made it, and none of the MinGW runtime's.
set(debug_files NimbrelPlugin.debug nimbrel-sim.debug pluginsdk.debug)
set(debug_unpacked "${SCRATCH}/debug-unpacked")
file(REMOVE_RECURSE "${debug_unpacked}")
file(MAKE_DIRECTORY "${debug_unpacked}")
run("unzipping ${debug_name}.zip" IN "${debug_unpacked}"
    COMMAND ${CMAKE_COMMAND} -E tar xf "${SCRATCH}/made/${debug_name}.zip")
set(expected ${debug_files})
list(TRANSFORM expected PREPEND "${package_name}/")
require_file_list("${debug_unpacked}" "${debug_name}.zip" ${expected})
foreach(name IN LISTS debug_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${BINARY_DIR}/debug-files/${name}"
                            "${debug_unpacked}/${package_name}/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${debug_name}.zip's ${name} is not this build's "
                            "${BINARY_DIR}/debug-files/${name}")
    endif()
endforeach()

# A crash address, read as docs/releases.md says: the debug zip unzipped into
# the folder of the other, the file's ImageBase plus the offset in it that a
# crash report gives. The stripped file names its debug file, whose checksum
# addr2line checks before it reads it; an address 4 bytes into a function of
# each file must read back to the function and its source file.
run("unzipping ${debug_name}.zip beside ${package_name}.zip's files" IN "${unpacked}"
    COMMAND ${CMAKE_COMMAND} -E tar xf "${SCRATCH}/made/${debug_name}.zip")
set(functions "NimbrelPlugin.dll getPlugin source/NimbrelPlugin/plugin.cpp"
              "nimbrel-sim.exe wmain source/simhost/nimbrel_sim/main.cpp"
              "pluginsdk.dll _ZN12ActorWrapper10SetHidden2Ej source/simhost/pluginsdk/actor_wrappers.cpp")
foreach(entry IN LISTS functions)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 binary)
    list(GET entry 1 function)
    list(GET entry 2 source)
    run("objdump -p ${binary}" OUTPUT headers COMMAND "${OBJDUMP}" -p "${folder}/${binary}")
    run("nm ${binary}" OUTPUT symbols COMMAND "${NM}" "${BIN_DIR}/${binary}")
    if(NOT headers MATCHES "\nImageBase[ \t]+([0-9a-fA-F]+)\n"
       OR NOT symbols MATCHES "(^|\n)([0-9a-fA-F]+) [Tt] ${function}\n")
        message(FATAL_ERROR "No ImageBase in ${binary}, or no function ${function} in "
                            "${BIN_DIR}/${binary}")
    endif()
    string(REGEX MATCH "\nImageBase[ \t]+([0-9a-fA-F]+)\n" ignored "${headers}")
    set(image_base "0x${CMAKE_MATCH_1}")
    string(REGEX MATCH "(^|\n)([0-9a-fA-F]+) [Tt] ${function}\n" ignored "${symbols}")
    math(EXPR offset "0x${CMAKE_MATCH_2} - ${image_base} + 4" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR address "${image_base} + ${offset}" OUTPUT_FORMAT HEXADECIMAL)
    run("addr2line ${address} in ${binary}" OUTPUT read_back
        COMMAND "${ADDR2LINE}" -f -e "${folder}/${binary}" ${address})
    if(NOT read_back MATCHES "^${function}\n(\\./)?${source}:[0-9]+\n$")
        message(FATAL_ERROR "The offset ${offset} in the zip's ${binary} (ImageBase ${image_base}) "
                            "reads back as\n${read_back}\nnot as ${function} in ${source}")
    endif()
endforeach()

message(STATUS "${package_name}.zip (${zip_size} bytes) plays the demo by both commands "
               "of its INSTALL.txt, and its debug zip reads an address back to its function")
