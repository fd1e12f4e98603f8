# Application shell. Core: program folder, settings, recent-file list, barcode types,
# command line, folder check, single copy, web page, message helper. UI: the windows.
include(GNUInstallDirs)

target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/appfolder.cpp ${SOLBIT_SRC_DIR}/appfolder.h
    ${SOLBIT_SRC_DIR}/barcodetypes.cpp ${SOLBIT_SRC_DIR}/barcodetypes.h
    ${SOLBIT_SRC_DIR}/commandline.cpp ${SOLBIT_SRC_DIR}/commandline.h
    ${SOLBIT_SRC_DIR}/fonts.cpp ${SOLBIT_SRC_DIR}/fonts.h
    ${SOLBIT_SRC_DIR}/message.cpp ${SOLBIT_SRC_DIR}/message.h
    ${SOLBIT_SRC_DIR}/program.cpp ${SOLBIT_SRC_DIR}/program.h
    ${SOLBIT_SRC_DIR}/recentfiles.cpp ${SOLBIT_SRC_DIR}/recentfiles.h
    ${SOLBIT_SRC_DIR}/settings.cpp ${SOLBIT_SRC_DIR}/settings.h
    ${SOLBIT_SRC_DIR}/singleinstance.cpp ${SOLBIT_SRC_DIR}/singleinstance.h
    ${SOLBIT_SRC_DIR}/systemfolders.cpp ${SOLBIT_SRC_DIR}/systemfolders.h
    ${SOLBIT_SRC_DIR}/twips.h
    ${SOLBIT_SRC_DIR}/webpage.cpp ${SOLBIT_SRC_DIR}/webpage.h)

target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/activemainwindow.cpp ${SOLBIT_SRC_DIR}/activemainwindow.h
    ${SOLBIT_SRC_DIR}/barcodetypelist.cpp ${SOLBIT_SRC_DIR}/barcodetypelist.h
    ${SOLBIT_SRC_DIR}/frmabout.cpp ${SOLBIT_SRC_DIR}/frmabout.h
    ${SOLBIT_SRC_DIR}/frmsplash.cpp ${SOLBIT_SRC_DIR}/frmsplash.h
    ${SOLBIT_SRC_DIR}/messagebox.cpp ${SOLBIT_SRC_DIR}/messagebox.h
    ${SOLBIT_SRC_DIR}/qttranslations.cpp ${SOLBIT_SRC_DIR}/qttranslations.h
    ${SOLBIT_SRC_DIR}/recentfilesmenu.cpp ${SOLBIT_SRC_DIR}/recentfilesmenu.h
    ${SOLBIT_SRC_DIR}/solbitpicture.cpp ${SOLBIT_SRC_DIR}/solbitpicture.h
    ${SOLBIT_SRC_DIR}/startup.cpp ${SOLBIT_SRC_DIR}/startup.h
    ${SOLBIT_SRC_DIR}/startwindows.cpp ${SOLBIT_SRC_DIR}/startwindows.h)

# An installed copy fills the user's program folder from here on first start.
set_property(SOURCE ${SOLBIT_SRC_DIR}/appfolder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    SOLBIT_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/solbit")
set_property(SOURCE ${SOLBIT_SRC_DIR}/program.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    SOLBIT_VERSION="${PROJECT_VERSION}")
