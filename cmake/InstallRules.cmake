# What `cmake --install` puts in the prefix, all in its root:
#
#   module           NimbrelPlugin.dll (or .so), LICENSE, CHANGELOG.md
#   player_guide     INSTALL.txt: where the module goes, switching it on and
#                    off, the range
#   simulator        MinGW-w64 builds only: nimbrel-sim.exe, the simulated
#                    pluginsdk.dll, the MinGW runtime DLLs and the scenario
#                    scripts, for playing the demo on Windows or under Wine
#   simulator_guide  its INSTALL.txt, in place of the players' one
#
# A plain install is module and player_guide; the last two are installed only
# when asked for by name, as Packaging.cmake does for the mingw-test zip.
set(NIMBREL_GAME_BUILD OFF)
if(NIMBREL_SDK_LIBRARY)
    set(NIMBREL_GAME_BUILD ON)
endif()

install(TARGETS NimbrelPlugin LIBRARY DESTINATION . COMPONENT module)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION . COMPONENT module)

# A module built on the simulated SDK runs only there; its INSTALL.txt says so
# before anything else.
if(NIMBREL_GAME_BUILD)
    set(NIMBREL_TEST_BUILD_NOTE "")
else()
    set(NIMBREL_TEST_BUILD_NOTE
        "This module was built on the project's simulated SDK, for its tests and for\n"
        "nimbrel-sim: it is NOT for the game, and the game's host cannot use it. The\n"
        "module for the game is the one in Nimbrel-${PROJECT_VERSION}-win64.zip.\n\n")
    string(JOIN "" NIMBREL_TEST_BUILD_NOTE ${NIMBREL_TEST_BUILD_NOTE})
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt.in
               ${PROJECT_BINARY_DIR}/packaging/player/INSTALL.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/player/INSTALL.txt
        DESTINATION . COMPONENT player_guide)

if(MINGW AND NOT NIMBREL_GAME_BUILD)
    install(FILES $<TARGET_FILE:nimbrel-sim> $<TARGET_FILE:pluginsdk> ${mingw_runtime_copies}
            DESTINATION . COMPONENT simulator EXCLUDE_FROM_ALL)
    file(GLOB scenario_scripts ${PROJECT_SOURCE_DIR}/scenarios/*.nsim)
    install(FILES ${scenario_scripts} DESTINATION scenarios COMPONENT simulator EXCLUDE_FROM_ALL)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/mingw-test-INSTALL.txt.in
                   ${PROJECT_BINARY_DIR}/packaging/simulator/INSTALL.txt @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/simulator/INSTALL.txt
            DESTINATION . COMPONENT simulator_guide EXCLUDE_FROM_ALL)
endif()
