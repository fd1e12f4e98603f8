# The object dialogs and pickers. Core: what they offer and check (barcode data and
# serial numbers, shape variants and corner ratio, the palette, date and time formats,
# zoom options, the picture dialog's rules, the scanner helper's client); no widget.
# UI: the windows.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/barcodeinput.cpp ${SOLBIT_SRC_DIR}/barcodeinput.h
    ${SOLBIT_SRC_DIR}/colorpalette.cpp ${SOLBIT_SRC_DIR}/colorpalette.h
    ${SOLBIT_SRC_DIR}/datetimeformats.cpp ${SOLBIT_SRC_DIR}/datetimeformats.h
    ${SOLBIT_SRC_DIR}/imagetool.cpp ${SOLBIT_SRC_DIR}/imagetool.h
    ${SOLBIT_SRC_DIR}/scanclient.cpp ${SOLBIT_SRC_DIR}/scanclient.h
    ${SOLBIT_SRC_DIR}/scantypes.cpp ${SOLBIT_SRC_DIR}/scantypes.h
    ${SOLBIT_SRC_DIR}/shapestyles.cpp ${SOLBIT_SRC_DIR}/shapestyles.h
    ${SOLBIT_SRC_DIR}/zoomratio.cpp ${SOLBIT_SRC_DIR}/zoomratio.h)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/barcodeoptions.cpp ${SOLBIT_SRC_DIR}/barcodeoptions.h
    ${SOLBIT_SRC_DIR}/frmbarcodetool.cpp ${SOLBIT_SRC_DIR}/frmbarcodetool.h
    ${SOLBIT_SRC_DIR}/frmfieldinput.cpp ${SOLBIT_SRC_DIR}/frmfieldinput.h
    ${SOLBIT_SRC_DIR}/frmimagetool.cpp ${SOLBIT_SRC_DIR}/frmimagetool.h
    ${SOLBIT_SRC_DIR}/frmscanprogress.cpp ${SOLBIT_SRC_DIR}/frmscanprogress.h
    ${SOLBIT_SRC_DIR}/frmscansource.cpp ${SOLBIT_SRC_DIR}/frmscansource.h
    ${SOLBIT_SRC_DIR}/scannerwindows.cpp ${SOLBIT_SRC_DIR}/scannerwindows.h
    ${SOLBIT_SRC_DIR}/frmserialnum.cpp ${SOLBIT_SRC_DIR}/frmserialnum.h
    ${SOLBIT_SRC_DIR}/frmproptext.cpp ${SOLBIT_SRC_DIR}/frmproptext.h
    ${SOLBIT_SRC_DIR}/updowncontrol.cpp ${SOLBIT_SRC_DIR}/updowncontrol.h
    ${SOLBIT_SRC_DIR}/colorbox.cpp ${SOLBIT_SRC_DIR}/colorbox.h
    ${SOLBIT_SRC_DIR}/frmcolorpicker.cpp ${SOLBIT_SRC_DIR}/frmcolorpicker.h
    ${SOLBIT_SRC_DIR}/frmdatetime.cpp ${SOLBIT_SRC_DIR}/frmdatetime.h
    ${SOLBIT_SRC_DIR}/dialogbuttons.cpp ${SOLBIT_SRC_DIR}/dialogbuttons.h
    ${SOLBIT_SRC_DIR}/frmpropline.cpp ${SOLBIT_SRC_DIR}/frmpropline.h
    ${SOLBIT_SRC_DIR}/frmreduceratio.cpp ${SOLBIT_SRC_DIR}/frmreduceratio.h
    ${SOLBIT_SRC_DIR}/pickerdialogs.cpp ${SOLBIT_SRC_DIR}/pickerdialogs.h)

# The scanner helper: SANE's drivers run in this program of their own, never in the
# program's process (a driver that hangs or crashes takes only the helper with it).
# It sits beside solbit; the client also finds it in the build tree.
pkg_check_modules(SANE REQUIRED IMPORTED_TARGET sane-backends)
add_executable(solbit-scan
    ${SOLBIT_SRC_DIR}/scanhelper.cpp
    ${SOLBIT_SRC_DIR}/scanner.cpp ${SOLBIT_SRC_DIR}/scanner.h)
target_link_libraries(solbit-scan PRIVATE solbit_core PkgConfig::SANE)
set_target_properties(solbit-scan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(solbit_ui solbit-scan)
set_property(SOURCE ${SOLBIT_SRC_DIR}/scanclient.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    SOLBIT_SCAN_HELPER="${CMAKE_BINARY_DIR}/solbit-scan")
