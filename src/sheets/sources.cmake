target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/presetdatabase.h ${SOLBIT_SRC_DIR}/presetdatabase.cpp)
# The catalog's listing logic and the sheet picture are core (the print dialog draws
# the picture too); the dialog is a window.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/presetcatalog.h ${SOLBIT_SRC_DIR}/presetcatalog.cpp
    ${SOLBIT_SRC_DIR}/sheetpreview.h ${SOLBIT_SRC_DIR}/sheetpreview.cpp)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/frmsellabel.h ${SOLBIT_SRC_DIR}/frmsellabel.cpp
    ${SOLBIT_SRC_DIR}/sheetpreviewbox.h ${SOLBIT_SRC_DIR}/sheetpreviewbox.cpp)
